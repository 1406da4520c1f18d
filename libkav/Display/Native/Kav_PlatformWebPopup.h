#ifndef Kav_PlatformWebPopup_H
#define Kav_PlatformWebPopup_H

#include "Kav_Rect.h"

struct lua_State;

namespace Kav
{

class Display;
class LuaResource;
class MPlatform;

// The full-screen web pop-up of native.showWebPopup. It keeps the urlRequest
// listener and the pop-up's content rectangle, and asks the listener whether
// each URL may load; the platform shows the web view.
class PlatformWebPopup
{
	public:
		PlatformWebPopup();
		virtual ~PlatformWebPopup();

		PlatformWebPopup(const PlatformWebPopup&) = delete;
		PlatformWebPopup& operator=(const PlatformWebPopup&) = delete;

	public:
		virtual int GetValueForKey(lua_State* L, const char* key) const = 0;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) = 0;
		virtual void SetStageBounds(const Rect& bounds);
		virtual const Rect& GetStageBounds() const;
		virtual void Show(const MPlatform& platform, const char* url) = 0;
		virtual bool Close() = 0;
		virtual void Preinitialize(const Display& display);
		// The screen was laid out again (a new content scale or origin): an
		// open pop-up takes its new place.
		virtual void Relayout() {}

	public:
		// The stage bounds in screen points, at the display's scale now.
		void GetScreenBounds(const Display& display, Rect& out);

		// Without a listener every URL loads; otherwise the listener's answer,
		// or true when it could not be called or failed.
		bool ShouldLoadUrl(const char* url);
		// The listener's answer to a failed load; false without a listener or
		// when it failed.
		bool DidFailLoadUrl(const char* url, const char* errorMessage, int errorCode);
		// Takes ownership; the previous listener is deleted.
		void SetCallback(LuaResource* callback);
		LuaResource* GetCallback() const { return fCallback; }
		// The native library refuses to show or close a pop-up from inside its
		// own listener.
		bool IsInCallback() const { return fInCallback; }

		float GetInverseScaleX() const { return fInverseScaleX; }
		float GetInverseScaleY() const { return fInverseScaleY; }

	private:
		LuaResource* fCallback;
		bool fInCallback;
		float fInverseScaleX;
		float fInverseScaleY;
		Rect fStageBounds;
};

} // namespace Kav

#endif
