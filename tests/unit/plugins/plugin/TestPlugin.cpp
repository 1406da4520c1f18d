// A minimal plugin: a library with one function that dispatches a Runtime
// event, and one that reports whether it sees its own context.
#include "OrvaneNative.h"

namespace
{

int sContext = 0;

int fire(lua_State* L)
{
	const char* phase = luaL_optstring(L, 1, "began");
	OrvaneLuaNewEvent(L, "pluginEvent");
	lua_pushstring(L, phase);
	lua_setfield(L, -2, OrvaneEventPhaseKey());
	lua_pushstring(L, OrvaneEventTypeKey());
	lua_setfield(L, -2, "keyName");
	OrvaneLuaDispatchRuntimeEvent(L, 0);
	return 0;
}

int hasContext(lua_State* L)
{
	lua_pushboolean(L, &sContext == lua_touserdata(L, lua_upvalueindex(1)));
	return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int luaopen_orvane_testplugin(lua_State* L)
{
	static const luaL_Reg kFunctions[] =
	{
		{ "fire", &fire },
		{ "hasContext", &hasContext },
		{ NULL, NULL }
	};
	OrvaneLibraryNew(L, "orvane_testplugin", "com.example.test", 3, 7, kFunctions, &sContext);
	OrvaneLog("orvane_testplugin: opened (build %s)", OrvaneVersionBuildString());
	return 1;
}
