#ifndef Kav_LuaLibNativeViews_H
#define Kav_LuaLibNativeViews_H

struct lua_State;

namespace Kav
{

// The native library's web and map views: native.newWebView,
// native.newMapView, native.showWebPopup and native.cancelWebPopup.
class LuaLibNativeViews
{
	public:
		// Adds the functions to the table on the top.
		static void Register(lua_State* L);

	public:
		static int newWebView(lua_State* L);
		static int newMapView(lua_State* L);
		static int showWebPopup(lua_State* L);
		static int cancelWebPopup(lua_State* L);
};

} // namespace Kav

#endif
