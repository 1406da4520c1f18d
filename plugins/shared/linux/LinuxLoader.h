#ifndef Orvane_LinuxLoader_H
#define Orvane_LinuxLoader_H

#include "OrvaneNative.h"

#include <string>

namespace Orvane
{

// Lets require find native plugins by their entry point "luaopen_<name>"
// (dots turned into underscores) in the running executable.
class LinuxLoader
{
	public:
		// Keeps the plugin context in the Lua state and appends the searchers
		// to package.loaders.
		static void Register(lua_State* L, void* pluginContext);

		static int SymbolLoader(lua_State* L);

	public:
		static std::string EntryPointName(const char* moduleName);
};

} // namespace Orvane

#endif
