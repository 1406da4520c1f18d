// json.decode through a Lua state with the runtime's built-in modules: it must
// answer a value or nil with a message, never raise or crash.
#include "Kav_LuaPreloads.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace
{

lua_State*
NewState()
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "preload");
	for (const luaL_Reg* entry = Kav::LuaPreloads::GetList(); entry->func; entry++)
	{
		lua_pushcfunction(L, entry->func);
		lua_setfield(L, -2, entry->name);
	}
	lua_settop(L, 0);

	// decode, then encode what it gave, as a game would round-trip a save.
	// Only decode promises never to raise: the decoder accepts some text
	// that is not JSON (a table as a key: "[{}:0]"), which encode refuses.
	const char* source =
		"local json = require('json')\n"
		"return function(text)\n"
		"  local value = json.decode(text)\n"
		"  if value ~= nil then pcall(json.encode, value) end\n"
		"end\n";
	if (luaL_loadstring(L, source) != 0 || lua_pcall(L, 0, 1, 0) != 0)
	{
		fprintf(stderr, "fuzz_json: %s\n", lua_tostring(L, -1));
		abort();
	}
	lua_setfield(L, LUA_REGISTRYINDEX, "fuzz_json");
	return L;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static lua_State* L = NewState();

	lua_getfield(L, LUA_REGISTRYINDEX, "fuzz_json");
	lua_pushlstring(L, (const char*)data, size);
	if (lua_pcall(L, 1, 0, 0) != 0)
	{
		fprintf(stderr, "fuzz_json: json.decode raised: %s\n", lua_tostring(L, -1));
		abort();
	}
	lua_settop(L, 0);
	// Keep the heap of a long run small.
	lua_gc(L, LUA_GCSTEP, 0);
	return 0;
}
