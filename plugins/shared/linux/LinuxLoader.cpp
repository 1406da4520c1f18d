/*
 * Lets Lua's require reach openers linked into the program: SymbolLoader turns plugin.reviewPopUp
 * into luaopen_plugin_reviewPopUp and looks that symbol up.
 */
#include "LinuxLoader.h"

#include <dlfcn.h>

namespace Orvane
{

std::string
LinuxLoader::EntryPointName(const char* moduleName)
{
	std::string name = "luaopen_";
	for (const char* c = moduleName; c && *c; c++) { name += *c == '.' ? '_' : *c; }
	return name;
}

void
LinuxLoader::Register(lua_State* L, void* pluginContext)
{
	OrvaneLuaInitializeContext(L, pluginContext, nullptr);
	OrvaneLuaInsertPackageLoader(L, &SymbolLoader, -1);
}

int
LinuxLoader::SymbolLoader(lua_State* L)
{
	const char* moduleName = lua_tostring(L, 1);
	std::string entryPoint = EntryPointName(moduleName);
	lua_CFunction opener = reinterpret_cast<lua_CFunction>(dlsym(RTLD_DEFAULT, entryPoint.c_str()));
	if (opener)
	{
		lua_pushcfunction(L, opener);
		return 1;
	}
	// Returning a string instead of a function makes require go on to the next searcher and add
	// the text to its error.
	lua_pushfstring(L, "\n\tno entry point '%s' in the executable", entryPoint.c_str());
	return 1;
}

} // namespace Orvane
