// The bytecode loader: a malformed precompiled chunk must give a load error,
// never a crash inside the loader. Inputs are always taken as binary chunks.
#include "lauxlib.h"
#include "lua.h"

#include <stdint.h>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static lua_State* L = luaL_newstate();

	std::string chunk(LUA_SIGNATURE);
	if (size > 0 && data[0] == LUA_SIGNATURE[0]) { chunk.clear(); }
	chunk.append((const char*)data, size);

	luaL_loadbuffer(L, chunk.data(), chunk.size(), "=fuzz");
	lua_settop(L, 0);
	return 0;
}
