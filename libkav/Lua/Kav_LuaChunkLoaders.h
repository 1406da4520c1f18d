#ifndef Kav_LuaChunkLoaders_H
#define Kav_LuaChunkLoaders_H

#include "lua.h"

namespace Kav
{

// The compiled Lua chunks built into the runtime, found by name. The Lua
// bridge and the display run some of them; LuaPreloads lists them for require.
class LuaChunkLoaders
{
	public:
		// The compiled chunk's loader, null when the runtime has no such chunk.
		static lua_CFunction FindChunkLoader(const char* chunkName);
};

} // namespace Kav

#endif
