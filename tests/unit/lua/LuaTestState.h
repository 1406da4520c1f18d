// A fresh Lua state with the standard libraries, closed at the end of a test.
#ifndef _LuaTestState_H__
#define _LuaTestState_H__

#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

class LuaTestState
{
	public:
		LuaTestState() :
			fL(luaL_newstate()) { luaL_openlibs(fL); }
		~LuaTestState() { lua_close(fL); }
		LuaTestState(const LuaTestState&) = delete;
		LuaTestState& operator=(const LuaTestState&) = delete;

		operator lua_State*() const { return fL; }

		// Runs Lua source protected; returns "" on success, else the error text.
		std::string Run(const char* source)
		{
			int status = luaL_loadstring(fL, source);
			if (status == 0)
			{
				status = lua_pcall(fL, 0, 0, 0);
			}
			if (status == 0)
			{
				return "";
			}
			std::string message = lua_isstring(fL, -1) ? lua_tostring(fL, -1) : "(no message)";
			lua_pop(fL, 1);
			return message;
		}

		// Runs an expression and returns its result as a string.
		std::string Eval(const char* expression)
		{
			std::string source = std::string("return ") + expression;
			if (luaL_loadstring(fL, source.c_str()) != 0 || lua_pcall(fL, 0, 1, 0) != 0)
			{
				std::string message = std::string("error: ") + lua_tostring(fL, -1);
				lua_pop(fL, 1);
				return message;
			}
			size_t length = 0;
			const char* text = lua_tolstring(fL, -1, &length);
			std::string result = text ? std::string(text, length) : std::string(luaL_typename(fL, -1));
			lua_pop(fL, 1);
			return result;
		}

	private:
		lua_State* fL;
};

#endif // _LuaTestState_H__
