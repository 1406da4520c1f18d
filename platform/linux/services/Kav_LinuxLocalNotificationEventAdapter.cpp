/*
 * Builds the Lua table of a local notification on top of the base event's fields and returns it as
 * one value, with "custom" set to a table in either case.
 */
#include "Kav_LinuxLocalNotificationEvent.h"

#include "Kav_LuaEventFields.h"

#include "lauxlib.h"
#include "lua.h"

namespace Kav
{

int
LinuxLocalNotificationEvent::Push(lua_State* L) const
{
	NotificationEvent::Push(L);
	if (!fAlert.empty()) { EventFields::SetString(L, "alert", fAlert.c_str()); }
	if (!fSound.empty()) { EventFields::SetString(L, "sound", fSound.c_str()); }
	if (fHasBadge) { EventFields::SetNumber(L, "badge", fBadge); }
	if (fCustomRef != LUA_NOREF) { lua_rawgeti(L, LUA_REGISTRYINDEX, fCustomRef); }
	else { lua_newtable(L); }
	lua_setfield(L, -2, "custom");
	return 1;
}

} // namespace Kav
