/*
 * Records the expected stack top on construction and compares it with the actual top on
 * destruction.
 */
#include "Kav_LuaStackGuard.h"

#include "Kav_Log.h"

#include "lua.h"

namespace Kav
{

LuaStackGuard::LuaStackGuard(lua_State* L, const char* label) :
	fL(L),
	fExpectedTop(lua_gettop(L)),
	fLabel(label)
{
}

// With a top of 3 and a delta of 1, the destructor expects 4.
LuaStackGuard::LuaStackGuard(lua_State* L, const char* label, int delta) :
	fL(L),
	fExpectedTop(lua_gettop(L) + delta),
	fLabel(label)
{
}

LuaStackGuard::~LuaStackGuard()
{
	int top = lua_gettop(fL);
	if (top != fExpectedTop)
	{
		Kav_Log("ERROR: %s Unbalanced Lua stack: expectedTop(%d) != newTop(%d)\n", fLabel ? fLabel : "", fExpectedTop, top);
	}
}

} // namespace Kav
