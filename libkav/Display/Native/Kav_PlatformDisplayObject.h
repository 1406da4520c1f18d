#ifndef Kav_PlatformDisplayObject_H
#define Kav_PlatformDisplayObject_H

#include "Kav_DisplayObject.h"
#include "Kav_MNativeProperties.h"

namespace Kav
{

class LuaStateHandle;

// The display object behind a native view (text field, text box, map, web
// and video views). The platform places the view from the object's screen
// bounds and draws it itself; the engine neither draws nor hit-tests it.
//
// State kept across calls: whether the game hid the view (its isVisible,
// apart from the display object's own flag), how many moves off-screen
// are pending (culled, removed from the stage), whether the game removed the
// object, and where a view the platform places was last put. The view shows
// exactly when the game has not hidden it and no move off-screen is pending;
// the game's choice is never overwritten by the moves, so a view it hid stays
// hidden when the object returns. A removed object dispatches no events
// until it is inserted again. The screen scale is the display's as last
// read: every screen rectangle reads it again, so a view follows each change
// of the content scale and origin.
class PlatformDisplayObject : public DisplayObject, public MNativeProperties
{
	public:
		PlatformDisplayObject();
		virtual ~PlatformDisplayObject();

	public:
		virtual void Draw(Renderer& renderer) const override;
		virtual bool HitTest(float x, float y) override;
		virtual void DidMoveOffscreen() override;
		virtual void WillMoveOnscreen() override;
		virtual void DidRemoveFromParent(lua_State* L, GroupObject& parent) override;

		virtual void Preinitialize(const Display& display);
		// Called once the object has its Lua proxy.
		virtual bool Initialize() = 0;
		// Keys of the platform's view object itself; the defaults warn that the
		// key is not supported.
		virtual int GetNativeProperty(lua_State* L, const char* key) const;
		virtual bool SetNativeProperty(lua_State* L, const char* key, int valueIndex);

	public:
		bool IsViewShown() const { return !fIsHiddenByGame && 0 == fOffscreenMoves; }
		// The game's isVisible. Off-screen the view stays hidden and shows
		// on its return when shown here.
		void SetViewShown(bool isShown);

		void SetLuaStateHandle(const LuaStateHandle& handle);
		// The state while it exists, else null.
		lua_State* GetLuaState() const;
		// The object's dispatchEvent with itself as target; 0 when the state is
		// gone or the game removed the object.
		int DispatchEventWithTarget(const MEvent& event) const;
		// Taken out of its group by the game and not inserted again.
		bool IsRemoved() const { return fIsRemoved; }

		// Stage bounds in screen points, for placing the view, at the display's
		// scale and origin now.
		void GetScreenBounds(Rect& out);
		// A screen point (pixels) in the object's own space; false off a stage.
		bool ScreenToLocal(float x, float y, Vertex2& out) const;
		void GetScreenOffsets(float& x, float& y) const;
		// Moves content bounds by the display's origin offsets, then scales them.
		static void CalculateScreenBounds(const Display& display, Rect& bounds, float sx, float sy);
		// The inverse of the display's content-to-screen scale: the scale
		// CalculateScreenBounds takes.
		static void CalculateInverseScale(const Display& display, float& ix, float& iy);

		float GetInverseScaleX() const { return fInverseScaleX; }
		float GetInverseScaleY() const { return fInverseScaleY; }

		// The Lua getNativeProperty and setNativeProperty functions of the
		// object behind the proxy table on the top; the table is replaced by
		// the function.
		static void PushNativePropertyFunction(lua_State* L, bool setter);

		static const LuaProxyVTable& GetTextFieldObjectProxyVTable();
		static const LuaProxyVTable& GetTextBoxObjectProxyVTable();
		static const LuaProxyVTable& GetMapViewObjectProxyVTable();
		static const LuaProxyVTable& GetWebViewObjectProxyVTable();
		static const LuaProxyVTable& GetVideoObjectProxyVTable();

	protected:
		// The view was shown or hidden: a platform view follows.
		virtual void DidChangeViewShown() {}
		// For a view the platform places over the screen: true when the
		// rectangle (screen points) or the shown state differ from what the
		// last true answer was given, which they become.
		bool IsNewPlacement(const Rect& screenBounds, bool isShown);
		// The isVisible key of the native views: the view's state. 0 or false
		// for any other key.
		int ValueForVisibleKey(lua_State* L, const char* key) const;
		bool SetValueForVisibleKey(lua_State* L, const char* key, int valueIndex);

		// A part the object draws itself (a background, a label) follows the
		// object; updated tells that the object's own transform changed.
		void UpdatePartTransform(DisplayObject& part, bool updated) const
		{
			if (updated)
			{
				part.Invalidate(kGeometryFlag | kTransformFlag);
			}
			part.UpdateTransform(GetContentMatrix());
		}

	private:
		const Display* GetDisplay() const;
		void ChangeViewShown(bool wasShown);

	private:
		LuaStateHandle* fLuaState;
		float fInverseScaleX;
		float fInverseScaleY;
		int fOffscreenMoves;
		bool fIsHiddenByGame;
		bool fIsRemoved;
		Rect fPlacedBounds;
		bool fIsPlacedShown;
		bool fIsPlaced;
};

} // namespace Kav

#endif
