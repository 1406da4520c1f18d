// The Lua side of NetworkLog: the error lines that name the game's line.

#include "Kav_NetworkLog.h"

#include <stdio.h>

#include <string>

namespace Kav
{

// The game's line: the innermost function on the stack with a line of its
// own. The library's Lua half is built without lines, and a native function
// has none, so the place is found however the game reached the library
// (through its Lua half, calling a native function itself, through pcall).
std::string
NetworkLog::GameLocation(lua_State* L)
{
	lua_Debug ar;
	for (int level = 1; L && lua_getstack(L, level, &ar); level++)
	{
		if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) { continue; }
		return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
	}
	return std::string();
}

void
NetworkLog::InvalidParameter(lua_State* L, const char* format, ...)
{
	char message[1024];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(message, sizeof(message), format, arguments);
	va_end(arguments);
	OrvaneLog("ERROR: network: %sinvalid parameter: %s", GameLocation(L).c_str(), message);
}

} // namespace Kav
