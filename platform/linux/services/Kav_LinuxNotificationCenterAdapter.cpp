/*
 * Turns the Lua arguments of a scheduled notification into a Notification and hands it to Add. The
 * custom table is pinned in the Lua registry until Forget, finding the entry no longer pending,
 * calls ReleaseCustom. An entry starts both pending and held by Lua, and is deleted once both have
 * ended.
 */
#include "Kav_LinuxNotificationCenter.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaLog.h"
#include "Kav_Runtime.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <time.h>

namespace Kav
{

namespace
{

// Seconds from now of the time argument; false when it is neither a number
// nor a date table.
bool
SecondsFromNow(lua_State* L, int index, double& seconds)
{
	if (lua_type(L, index) == LUA_TNUMBER)
	{
		seconds = lua_tonumber(L, index);
		return !isnan(seconds);
	}
	if (!lua_istable(L, index)) { return false; }

	struct tm date = {};
	const struct
	{
			const char* key;
			int* field;
	} fields[] = {
		{ "year", &date.tm_year },
		{ "month", &date.tm_mon },
		{ "day", &date.tm_mday },
		{ "hour", &date.tm_hour },
		{ "min", &date.tm_min },
		{ "sec", &date.tm_sec },
	};
	for (const auto& field : fields)
	{
		lua_getfield(L, index, field.key);
		bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
		double value = lua_tonumber(L, -1);
		lua_pop(L, 1);
		// All six fields are required. NaN fails the negated comparison, and the bound keeps the
		// cast to int in range.
		if (!isNumber || !(fabs(value) < 1.0e6)) { return false; }
		*field.field = (int)value;
	}
	date.tm_year -= 1900;
	date.tm_mon -= 1;
	// Reads the date as UTC and carries excess over: 75 seconds become 1 minute 15.
	time_t target = timegm(&date);
	seconds = difftime(target, time(nullptr));
	return true;
}

} // namespace

void*
LinuxNotificationCenter::Schedule(lua_State* L, int index)
{
	Runtime* runtime = LuaContext::GetRuntime(L);
	LuaContext* context = LuaContext::GetContext(L);
	double seconds = 0.0;
	if (!runtime || !context || !SecondsFromNow(L, index, seconds))
	{
		OrvaneLuaError(L, "system.scheduleNotification() expects the number of seconds from now or a table of a UTC date as argument #%d", index);
		return nullptr;
	}

	Notification* notification = new Notification();
	notification->due = DueAfter(seconds);
	notification->badge = 0.0;
	notification->hasBadge = false;
	notification->customRef = LUA_NOREF;
	notification->luaState = context->GetHandle();
	notification->isPending = true;
	notification->isHeldByLua = true;

	int options = index + 1;
	if (lua_istable(L, options))
	{
		lua_getfield(L, options, "alert");
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, "body");
			// Puts the body in the alert table's place, so the stack still holds one value for
			// alert and the pop of three below stays right.
			lua_replace(L, -2);
		}
		if (lua_type(L, -1) == LUA_TSTRING) { notification->alert = lua_tostring(L, -1); }
		lua_getfield(L, options, "sound");
		if (lua_type(L, -1) == LUA_TSTRING) { notification->sound = lua_tostring(L, -1); }
		lua_getfield(L, options, "badge");
		notification->hasBadge = lua_type(L, -1) == LUA_TNUMBER;
		notification->badge = lua_tonumber(L, -1);
		lua_pop(L, 3);
		lua_getfield(L, options, "custom");
		// luaL_ref pops the table itself; the other branch has to pop.
		if (lua_istable(L, -1)) { notification->customRef = luaL_ref(L, LUA_REGISTRYINDEX); }
		else { lua_pop(L, 1); }
	}

	Add(notification, runtime->GetScheduler());
	return notification;
}

void
LinuxNotificationCenter::ReleaseCustom(Notification& notification)
{
	lua_State* L = notification.luaState.GetLuaState();
	if (L && notification.customRef != LUA_NOREF) { luaL_unref(L, LUA_REGISTRYINDEX, notification.customRef); }
	// Makes a repeated call harmless, as when Release follows Cancel.
	notification.customRef = LUA_NOREF;
}

} // namespace Kav
