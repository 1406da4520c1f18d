/*
 * Builds the plain-text start of a log line from the prefix and the Lua location, and hands it
 * with the untouched format and arguments to the engine log. The variadic functions differ only in
 * their prefix and end in OrvaneLuaLogPrefixV.
 */
#include "Kav_LuaLog.h"

#include "lauxlib.h"
#include "lua.h"

#include <string>

// The prefix and the Lua location are text, never format directives.
void
OrvaneLuaLogPrefixV(lua_State* L, const char* prefix, const char* format, va_list arguments)
{
	// A disabled log skips the location lookup too.
	if (!Kav_IsLogEnabled())
	{
		return;
	}
	std::string line(prefix ? prefix : "");
	if (L)
	{
		// Level 1 is the function that called the running one; without line information luaL_where
		// pushes an empty string.
		luaL_where(L, 1);
		size_t length = 0;
		const char* where = lua_tolstring(L, -1, &length);
		line.append(where ? where : "", where ? length : 0);
		// The text is copied before the pop, since Lua may collect the string once it leaves the
		// stack.
		lua_pop(L, 1);
	}
	Kav_LogPrefixV(line.c_str(), format, arguments);
}

void
OrvaneLuaLogPrefix(lua_State* L, const char* prefix, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	OrvaneLuaLogPrefixV(L, prefix, format, arguments);
	va_end(arguments);
}

void
OrvaneLuaLog(lua_State* L, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	OrvaneLuaLogPrefixV(L, NULL, format, arguments);
	va_end(arguments);
}

void
OrvaneLuaLogV(lua_State* L, const char* format, va_list arguments)
{
	OrvaneLuaLogPrefixV(L, NULL, format, arguments);
}

void
OrvaneLuaWarning(lua_State* L, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	OrvaneLuaLogPrefixV(L, "WARNING: ", format, arguments);
	va_end(arguments);
}

void
OrvaneLuaError(lua_State* L, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	OrvaneLuaLogPrefixV(L, "ERROR: ", format, arguments);
	va_end(arguments);
}
