#ifndef Kav_LuaPreloads_H
#define Kav_LuaPreloads_H

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

// The package.preload entries of the engine's Lua state, in the order they
// are registered.
class LuaPreloads
{
	public:
		// name/loader pairs, ended by an entry whose loader is null.
		static const luaL_Reg* GetList();
		// The compiled chunk's loader, null when the runtime has no such chunk.
		static lua_CFunction FindChunkLoader(const char* chunkName);
};

} // namespace Kav

#endif
