/*
 * Prepares a runtime's Lua state and passes on the news that its main code loads. Once the Lua
 * libraries are there, the plugin loader is registered and the bundled modules go into
 * package.preload, where require finds them by name. The configuration step fills in
 * application.metadata.appId from the id given at construction. The notices before and after main
 * go to the app delegate, and are dropped while there is none.
 */
#include "Kav_LinuxRuntimeDelegate.h"

#include "Kav_LinuxAppDelegate.h"
#include "Kav_Lua.h"
#include "Kav_LuaModules.h"
#include "Kav_Runtime.h"
#include "Kav_ThirdPartyLua.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LuaPluginLoader.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

namespace
{

// A preload entry for a compiled Lua module: its loader is the upvalue.
int
OpenCompiledModule(lua_State* L)
{
	lua_CFunction chunkLoader = lua_tocfunction(L, lua_upvalueindex(1));
	return Lua::OpenModule(L, chunkLoader);
}

// Exactly one of the two functions is set in each entry: RegisterPreloads takes a null opener to
// mean a compiled module and wraps its chunkLoader.
struct Preload
{
		const char* name;
		lua_CFunction opener;
		lua_CFunction chunkLoader;
};

// In registration order.
const Preload kPreloads[] = {
	{ "lfs", luaopen_lfs, nullptr },
	{ "socket.core", luaopen_socket_core, nullptr },
	{ "socket", nullptr, Kav_LuaLoad_socket },
	{ "socket.ftp", nullptr, Kav_LuaLoad_socket_ftp },
	{ "socket.headers", nullptr, Kav_LuaLoad_socket_headers },
	{ "socket.http", nullptr, Kav_LuaLoad_socket_http },
	{ "socket.mbox", nullptr, Kav_LuaLoad_socket_mbox },
	{ "socket.smtp", nullptr, Kav_LuaLoad_socket_smtp },
	{ "socket.tp", nullptr, Kav_LuaLoad_socket_tp },
	{ "socket.url", nullptr, Kav_LuaLoad_socket_url },
	{ "mime.core", luaopen_mime_core, nullptr },
	{ "mime", nullptr, Kav_LuaLoad_mime },
	{ "ltn12", nullptr, Kav_LuaLoad_ltn12 },
};

} // namespace

LinuxRuntimeDelegate::LinuxRuntimeDelegate(const char* appId) :
	fAppId(appId ? appId : ""),
	fApp(nullptr)
{
}

void
LinuxRuntimeDelegate::DidInitLuaLibraries(const Runtime& sender)
{
	// On a platform of another type the cast gives null, and the loader gets an empty plugins
	// path.
	const LinuxPlatform* platform = dynamic_cast<const LinuxPlatform*>(&sender.GetPlatform());
	std::string plugins = platform ? platform->GetPluginsDirectory() : std::string();
	LuaPluginLoader::Register(sender.GetL(), nullptr, plugins.c_str());
	RegisterPreloads(sender.GetL());
}

void
LinuxRuntimeDelegate::InitializeConfig(const Runtime& sender, lua_State* L)
{
	SetApplicationId(L, fAppId.c_str());
}

void
LinuxRuntimeDelegate::WillLoadMain(const Runtime& sender)
{
	if (fApp) { fApp->WillLoadMain(); }
}

void
LinuxRuntimeDelegate::DidLoadMain(const Runtime& sender)
{
	if (fApp) { fApp->DidLoadMain(); }
}

void
LinuxRuntimeDelegate::RegisterPreloads(lua_State* L)
{
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "preload");
	for (const Preload& preload : kPreloads)
	{
		if (preload.opener)
		{
			lua_pushcfunction(L, preload.opener);
		}
		else
		{
			lua_pushcfunction(L, preload.chunkLoader);
			// Takes the loader off the stack as upvalue 1, so one closure is left on top, as in
			// the other branch, and preload is at -2 for both.
			lua_pushcclosure(L, OpenCompiledModule, 1);
		}
		lua_setfield(L, -2, preload.name);
	}
	lua_pop(L, 2);
}

void
LinuxRuntimeDelegate::SetApplicationId(lua_State* L, const char* appId)
{
	int top = lua_gettop(L);

	lua_getglobal(L, "application");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		lua_newtable(L);
		// The setter pops its value; this copy leaves the table on the stack for the steps below.
		lua_pushvalue(L, -1);
		lua_setglobal(L, "application");
	}

	lua_getfield(L, -1, "metadata");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		// The stack is application, metadata, copy of metadata: -3 is application.
		lua_setfield(L, -3, "metadata");
	}

	lua_getfield(L, -1, "appId");
	// An id that is already a string is kept; a number is replaced too, since lua_type does not
	// convert.
	bool hasId = lua_type(L, -1) == LUA_TSTRING;
	lua_pop(L, 1);
	if (!hasId)
	{
		lua_pushstring(L, appId);
		lua_setfield(L, -2, "appId");
	}

	lua_settop(L, top);
}

LinuxAppDelegate*
LinuxRuntimeDelegate::AppDelegateOf(const Runtime& runtime)
{
	// A null delegate also casts to null.
	const LinuxRuntimeDelegate* delegate = dynamic_cast<const LinuxRuntimeDelegate*>(runtime.GetDelegate());
	return delegate ? delegate->GetAppDelegate() : nullptr;
}

} // namespace Kav
