#ifndef Kav_HitEvent_H
#define Kav_HitEvent_H

#include "Kav_Event.h"

namespace Kav
{

class Display;
class DisplayObject;
class HitTestObject;
class Matrix;

// An event at a point of the screen that goes to the display objects under
// it: the point is converted to content coordinates, the current stage is hit
// tested front to back (or the stage's focus object is asked first), and the
// event is offered to the hit objects until one handles it, else to Runtime.
class HitEvent : public BaseEvent
{
	public:
		// The point in screen pixels as the platform produced it.
		HitEvent(float x, float y);

	public:
		virtual const char* Name() const override;
		virtual int Push(lua_State* L) const override;
		// True (1) when some receiver handled the event.
		virtual int Dispatch(lua_State* L, MEventSink& sink) const override;
		// The listener bit an object must carry to be offered the event as a
		// hit leaf or focus-chain member.
		virtual int GetListenerMask() const;

	public:
		// Fills the result tree below node, whose object is a group.
		void HitTest(const Display& display, HitTestObject& node, const Matrix& parentMatrix) const;
		bool DispatchHitResult(lua_State* L, const HitTestObject& node) const;
		// Offers the event to focus and its ancestors that listen for it.
		bool DispatchFocus(lua_State* L, MEventSink& sink, DisplayObject& focus) const;

		float X() const { return fX; }
		float Y() const { return fY; }
		float ScreenX() const { return fScreenX; }
		float ScreenY() const { return fScreenY; }
		const void* GetId() const { return fId; }
		// The identity of the touch, compared by address.
		void SetId(const void* id) { fId = id; }

		// Brackets a dispatch: when the outermost one ends, the objects that
		// Lua removed while a dispatch held them move from the reserve stage
		// to the orphanage.
		class DispatchScope
		{
			public:
				DispatchScope(const Display& display);
				~DispatchScope();

				DispatchScope(const DispatchScope&) = delete;
				DispatchScope& operator=(const DispatchScope&) = delete;

			private:
				const Display& fDisplay;
		};

	protected:
		void ConvertPoint(const Display& display) const;
		// Hit test, then the Runtime fall-back, with the point already converted.
		bool DispatchConverted(lua_State* L, MEventSink& sink) const;

	private:
		void HitTestChild(const Display& display, HitTestObject& node, DisplayObject& child, const Matrix& matrix) const;
		// The object's mask lets the point through; parentMatrix is its
		// parent's accumulated matrix.
		bool PassesMask(const DisplayObject& object, const Matrix& parentMatrix) const;

	private:
		mutable float fX;
		mutable float fY;
		float fScreenX;
		float fScreenY;
		// Runtime milliseconds, taken at the first Push; -1 before.
		mutable double fTime;
		const void* fId;
};

} // namespace Kav

#endif
