#ifndef Kav_LuaLog_H
#define Kav_LuaLog_H

#include "Kav_Log.h"

struct lua_State;

// The engine log for messages about a Lua call: prefix (may be null), then the
// calling Lua location ("chunk:line: ") when L is given, then the formatted
// message. Prefix and location are plain text. Nothing is written while
// logging is disabled.
extern "C"
{
	void OrvaneLuaLogPrefixV(lua_State* L, const char* prefix, const char* format, va_list arguments);
	void OrvaneLuaLogPrefix(lua_State* L, const char* prefix, const char* format, ...) KAV_PRINTF_LIKE(3, 4);
	void OrvaneLuaLog(lua_State* L, const char* format, ...) KAV_PRINTF_LIKE(2, 3);
	void OrvaneLuaLogV(lua_State* L, const char* format, va_list arguments);
	void OrvaneLuaWarning(lua_State* L, const char* format, ...) KAV_PRINTF_LIKE(2, 3);
	void OrvaneLuaError(lua_State* L, const char* format, ...) KAV_PRINTF_LIKE(2, 3);
}

#endif
