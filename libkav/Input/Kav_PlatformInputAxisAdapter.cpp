/*
 * Describes the axis in a fresh Lua table on each call, so a script that changes the table does
 * not change the axis.
 */
#include "Kav_PlatformInputAxis.h"

#include "lua.h"

namespace Kav
{

void
PlatformInputAxis::PushTo(lua_State* L) const
{
	lua_createtable(L, 0, 6);
	const char* descriptor = fDescriptor.GetInvariantName();
	// The name is null when the descriptor has no allocator; the field is then absent.
	if (descriptor)
	{
		lua_pushstring(L, descriptor);
		lua_setfield(L, -2, "descriptor");
	}
	lua_pushinteger(L, fDescriptor.GetAxisNumber());
	lua_setfield(L, -2, "number");
	lua_pushstring(L, fType.GetInvariantName());
	lua_setfield(L, -2, "type");
	lua_pushnumber(L, fMinValue);
	lua_setfield(L, -2, "minValue");
	lua_pushnumber(L, fMaxValue);
	lua_setfield(L, -2, "maxValue");
	lua_pushnumber(L, fAccuracy);
	lua_setfield(L, -2, "accuracy");
}

} // namespace Kav
