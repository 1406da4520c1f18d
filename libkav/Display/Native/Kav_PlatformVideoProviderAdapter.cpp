/*
 * Fills the table on top of the Lua stack from a Result, leaving out a null URL and a duration or
 * size of 0 or less.
 */
#include "Kav_PlatformVideoProvider.h"

#include "lua.h"

namespace Kav
{

void
PlatformVideoProvider::AddProperties(lua_State* L, void* data)
{
	const Result* result = static_cast<const Result*>(data);
	if (result->url)
	{
		lua_pushstring(L, result->url);
		lua_setfield(L, -2, "url");
	}
	if (result->duration > 0)
	{
		lua_pushinteger(L, result->duration);
		lua_setfield(L, -2, "duration");
	}
	if (result->fileSize > 0)
	{
		// Pushed as a number, since 3 GB would overflow a 32-bit lua_Integer.
		lua_pushnumber(L, (lua_Number)result->fileSize);
		lua_setfield(L, -2, "fileSize");
	}
	lua_pushboolean(L, nullptr != result->url);
	lua_setfield(L, -2, "completed");
}

} // namespace Kav
