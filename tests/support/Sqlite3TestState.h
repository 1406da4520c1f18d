#ifndef Sqlite3TestState_H
#define Sqlite3TestState_H

#include "Kav_LuaLibSqlite3.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <string>

// A bare Lua state with the sqlite3 module and an in-memory database "db".
class Sqlite3State
{
	public:
		Sqlite3State() :
			L(luaL_newstate())
		{
			luaL_openlibs(L);
			lua_pushcfunction(L, Kav::LuaLibSqlite3::Open);
			lua_call(L, 0, 1);
			lua_setglobal(L, "sqlite3");
			Run("db = sqlite3.open_memory()");
		}
		~Sqlite3State() { lua_close(L); }

		// Runs chunk; its error message, or "" when it ran.
		std::string Run(const char* chunk)
		{
			if (luaL_dostring(L, chunk) == 0) { return ""; }
			std::string message = lua_tostring(L, -1);
			lua_pop(L, 1);
			return message;
		}

		// The global name as Lua's tostring and type show it.
		std::string Show(const char* name)
		{
			lua_getglobal(L, name);
			// The type first: lua_tostring turns a number into a string in place.
			std::string type = luaL_typename(L, -1);
			std::string value = "nil";
			if (lua_isboolean(L, -1)) { value = lua_toboolean(L, -1) ? "true" : "false"; }
			else if (lua_isstring(L, -1)) { value = lua_tostring(L, -1); }
			std::string text = type + ":" + value;
			lua_pop(L, 1);
			return text;
		}

	public:
		lua_State* L;
};

#endif
