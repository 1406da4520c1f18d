#ifndef Kav_LuaLibNative_H
#define Kav_LuaLibNative_H

struct lua_State;

namespace Kav
{

class LuaResource;

// The Lua library "native": alerts, the activity indicator, the web pop-up,
// the factories of native display objects, fonts, keyboard focus, platform
// pop-ups, properties, the exit request and the file-sync flags. It checks
// arguments and converts values; the platform does the work.
class LuaLibNative
{
	public:
		static int Open(lua_State* L);

		// The platform's report that an alert closed: the listener gets a
		// "completion" event with index = buttonIndex + 1 and the action.
		static void AlertComplete(LuaResource& listener, int buttonIndex, bool cancelled);

	public:
		static int showAlert(lua_State* L);
		static int cancelAlert(lua_State* L);
		static int setActivityIndicator(lua_State* L);
		static int showWebPopup(lua_State* L);
		static int cancelWebPopup(lua_State* L);
		static int newTextBox(lua_State* L);
		static int newTextField(lua_State* L);
		static int newMapView(lua_State* L);
		static int newWebView(lua_State* L);
		static int newVideo(lua_State* L);
		static int requestExit(lua_State* L);
		static int newFont(lua_State* L);
		static int getFontNames(lua_State* L);
		static int setKeyboardFocus(lua_State* L);
		static int setProperty(lua_State* L);
		static int getProperty(lua_State* L);
		static int canShowPopup(lua_State* L);
		static int showPopup(lua_State* L);
		static int hidePopup(lua_State* L);
		static int setSync(lua_State* L);
		static int getSync(lua_State* L);
};

} // namespace Kav

#endif
