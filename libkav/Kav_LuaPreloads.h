#ifndef Kav_LuaPreloads_H
#define Kav_LuaPreloads_H

#include "Kav_LuaChunkLoaders.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

// The package.preload entries of the engine's Lua state, in the order they
// are registered. Chunks are found through LuaChunkLoaders, reached here too.
class LuaPreloads : public LuaChunkLoaders
{
	public:
		// name/loader pairs, ended by an entry whose loader is null.
		static const luaL_Reg* GetList();
};

} // namespace Kav

#endif
