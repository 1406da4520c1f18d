// The Lua side of NetworkLog: the error lines that name the game's line.

#include "Kav_NetworkLog.h"

#include <stdio.h>

namespace Kav
{

void
NetworkLog::InvalidParameter(lua_State* L, const char* format, ...)
{
	char message[1024];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(message, sizeof(message), format, arguments);
	va_end(arguments);

	const char* where = "";
	if (L)
	{
		luaL_where(L, 2);
		where = lua_tostring(L, -1);
	}
	OrvaneLog("ERROR: network: %sinvalid parameter: %s", where ? where : "", message);
	if (L) { lua_pop(L, 1); }
}

} // namespace Kav
