/*
 * Fills a Lua table with face names, leaving the stack balanced.
 */
#include "Kav_LinuxFont.h"

#include "lua.h"

namespace Kav
{

int
LinuxFont::PushSystemFontNames(lua_State* L, int index)
{
	// Pushes would shift a relative index; with top 3, -1 becomes 3.
	if (index < 0 && index > LUA_REGISTRYINDEX) { index = lua_gettop(L) + index + 1; }
	if (!lua_istable(L, index)) { return 0; }

	int count = 0;
	for (const std::string& name : SystemFaceNames())
	{
		lua_pushstring(L, name.c_str());
		lua_rawseti(L, index, ++count);
	}
	return count;
}

} // namespace Kav
