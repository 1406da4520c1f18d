// The entry points of the provider libraries ads, analytics and gameNetwork:
// each registers its stand-by base provider and builds its library table from
// its Lua chunk.
#include "OrvaneLuaLibrary.h"

// The init shared by ads and analytics.
int OrvanePluginLuaLoad_ProviderLibrary(lua_State* L);

namespace
{

int
OpenProviderLibrary(lua_State* L, const char* baseProvider, lua_CFunction baseProviderOpener, lua_CFunction libraryOpener)
{
	OrvaneLuaRegisterModuleLoader(L, baseProvider, baseProviderOpener, 0);
	OrvaneLuaRegisterModuleLoader(L, "ProviderLibrary", &Orvane::Lua::Open<OrvanePluginLuaLoad_ProviderLibrary>, 0);
	return OrvaneLibraryNewWithFactory(L, libraryOpener, nullptr, nullptr);
}

// Factories run the chunk on a stack of their own: the caller's values are
// no arguments of it.
template <lua_CFunction Loader>
int
Factory(lua_State* L)
{
	if (Loader(L) != 0) { return lua_error(L); }
	lua_call(L, 0, 1);
	return 1;
}

} // namespace

extern "C" int
luaopen_ads(lua_State* L)
{
	return OpenProviderLibrary(L, "OrvaneProvider.ads",
		&Orvane::Lua::Open<OrvanePluginLuaLoad_OrvaneProvider_ads>, &Factory<OrvanePluginLuaLoad_ads>);
}

extern "C" int
luaopen_analytics(lua_State* L)
{
	return OpenProviderLibrary(L, "OrvaneProvider.analytics",
		&Orvane::Lua::Open<OrvanePluginLuaLoad_OrvaneProvider_analytics>, &Factory<OrvanePluginLuaLoad_analytics>);
}

extern "C" int
luaopen_gameNetwork(lua_State* L)
{
	return OpenProviderLibrary(L, "OrvaneProvider.gameNetwork",
		&Orvane::Lua::Open<OrvanePluginLuaLoad_OrvaneProvider_gameNetwork>, &Factory<OrvanePluginLuaLoad_gameNetwork>);
}
