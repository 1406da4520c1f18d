#ifndef Kav_LuaPluginLoader_H
#define Kav_LuaPluginLoader_H

#include "OrvaneNative.h"

#include <string>

namespace Kav
{

// Lets require find native plugins by their entry point "luaopen_<name>"
// (dots turned into underscores): first in the running executable, then in
// the shared library "Orvane_<name>.so" of the game's plugins folder. Neither
// searcher raises a Lua error; each adds its line to require's not-found
// message.
class LuaPluginLoader
{
	public:
		// Keeps the plugin context and the plugins folder in the Lua state and
		// appends the two searchers to package.loaders.
		static void Register(lua_State* L, void* pluginContext, const char* pluginsDirectory);

		static int SymbolLoader(lua_State* L);
		static int FrameworkSymbolLoader(lua_State* L);

	public:
		static std::string EntryPointName(const char* moduleName);
		static std::string FrameworkName(const char* moduleName);
};

} // namespace Kav

#endif
