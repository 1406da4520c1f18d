/*
 * Native text output for Lua: one function joins its arguments into a single console write,
 * another logs one string, and the open function publishes the first in a library table.
 */
#include "Kav_LuaBaseLib.h"

#include "Kav_Log.h"

#include "lauxlib.h"
#include "lua.h"

#include <string>

int
Kav_LuaPrint(lua_State* L)
{
	int count = lua_gettop(L);
	std::string text;
	lua_getglobal(L, "tostring");
	for (int i = 1; i <= count; i++)
	{
		// The call consumes this copy, so tostring itself stays on the top for the next argument.
		lua_pushvalue(L, -1);
		lua_pushvalue(L, i);
		lua_call(L, 1, 1);
		if (lua_type(L, -1) != LUA_TSTRING)
		{
			return luaL_error(L, "'tostring' must return a string to 'print'");
		}
		size_t length = 0;
		const char* piece = lua_tolstring(L, -1, &length);
		if (i > 1)
		{
			text += '\t';
		}
		text.append(piece, length);
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	Kav_ConsoleWrite(text.data(), text.size());
	return 0;
}

int
Kav_LuaLogText(lua_State* L)
{
	Kav_Log("%s", luaL_checkstring(L, 1));
	return 0;
}

int
Kav_LuaOpenBaseLib(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "print", Kav_LuaPrint },
		{ NULL, NULL }
	};
	luaL_register(L, "orvanebaselib", kFunctions);
	return 1;
}
