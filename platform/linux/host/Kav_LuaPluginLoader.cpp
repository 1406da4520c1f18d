/*
 * Adds two searchers to Lua's require: one looks among the symbols already loaded in the process,
 * the other opens a library from the plugins folder. Register must run first on a Lua state, since
 * the folder's path reaches the second searcher through the registry. Each searcher returns one
 * value, either the opener function for require to call or a text for its error message.
 */
#include "Kav_LuaPluginLoader.h"

#include "Kav_RegularFile.h"

#include <dlfcn.h>

namespace Kav
{

namespace
{

const char kPluginsDirectoryKey[] = "Orvane.LuaPluginLoader.pluginsDirectory";

std::string
Underscored(const char* moduleName)
{
	std::string name;
	for (const char* c = moduleName; c && *c; c++) { name += *c == '.' ? '_' : *c; }
	return name;
}

} // namespace

// The module "a.b" gives "luaopen_a_b" here and "Orvane_a_b.so" in FrameworkName; "a_b" gives the
// same two names.
std::string
LuaPluginLoader::EntryPointName(const char* moduleName)
{
	return "luaopen_" + Underscored(moduleName);
}

std::string
LuaPluginLoader::FrameworkName(const char* moduleName)
{
	return "Orvane_" + Underscored(moduleName) + ".so";
}

void
LuaPluginLoader::Register(lua_State* L, void* pluginContext, const char* pluginsDirectory)
{
	OrvaneLuaInitializeContext(L, pluginContext, nullptr);
	lua_pushstring(L, pluginsDirectory ? pluginsDirectory : "");
	lua_setfield(L, LUA_REGISTRYINDEX, kPluginsDirectoryKey);
	// The order counts: require takes the first searcher that returns a function, so an entry
	// point in the executable wins over a library for the same module.
	OrvaneLuaInsertPackageLoader(L, &SymbolLoader, -1);
	OrvaneLuaInsertPackageLoader(L, &FrameworkSymbolLoader, -1);
}

int
LuaPluginLoader::SymbolLoader(lua_State* L)
{
	// The entry point's name would end at the NUL: another module's.
	if (!luaL_isfilename(L, 1))
	{
		lua_pushliteral(L, "\n\tno entry point: the module name holds a NUL character");
		return 1;
	}
	const char* moduleName = lua_tostring(L, 1);
	std::string entryPoint = EntryPointName(moduleName);
	lua_CFunction opener = reinterpret_cast<lua_CFunction>(dlsym(RTLD_DEFAULT, entryPoint.c_str()));
	if (opener)
	{
		lua_pushcfunction(L, opener);
		return 1;
	}
	lua_pushfstring(L, "\n\tno entry point '%s' in the executable", entryPoint.c_str());
	return 1;
}

int
LuaPluginLoader::FrameworkSymbolLoader(lua_State* L)
{
	// So would the library's file name.
	if (!luaL_isfilename(L, 1))
	{
		lua_pushliteral(L, "\n\tno file in the plugins folder: the module name holds a NUL character");
		return 1;
	}
	const char* moduleName = lua_tostring(L, 1);
	std::string entryPoint = EntryPointName(moduleName);

	lua_getfield(L, LUA_REGISTRYINDEX, kPluginsDirectoryKey);
	std::string folder = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
	lua_pop(L, 1);
	std::string path = folder + "/" + FrameworkName(moduleName);

	// dlopen opens only by name; a FIFO there would keep it waiting for ever.
	if (folder.empty() || !RegularFile::CanOpen(path.c_str()))
	{
		lua_pushfstring(L, "\n\tno file '%s'", path.c_str());
		return 1;
	}

	// RTLD_LOCAL keeps the plugin's symbols out of the global scope, so equal names in two plugins
	// do not clash; the entry point is therefore looked up through the handle.
	void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
	if (!handle)
	{
		OrvaneLog("WARNING: Could not load code in framework (%s)\n", path.c_str());
		lua_pushfstring(L, "\n\tno loadable code in '%s'", path.c_str());
		return 1;
	}
	lua_CFunction opener = reinterpret_cast<lua_CFunction>(dlsym(handle, entryPoint.c_str()));
	if (!opener)
	{
		// Lua has received no function from this library here, so this path can close the handle.
		dlclose(handle);
		lua_pushfstring(L, "\n\tno entry point '%s' in '%s'", entryPoint.c_str(), path.c_str());
		return 1;
	}
	// The handle stays open: closing it would unmap the plugin's code while
	// Lua still holds its functions.
	lua_pushcfunction(L, opener);
	return 1;
}

} // namespace Kav
