#include "Kav_LinuxNotificationCenter.h"

#include "Kav_Event.h"
#include "Kav_EventFields.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaContext.h"
#include "Kav_Runtime.h"
#include "Kav_Scheduler.h"
#include "Kav_Task.h"
#include "Kav_Time.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <time.h>

#include <algorithm>

namespace Kav
{

struct LinuxNotificationCenter::Notification
{
		uint64_t due;
		std::string alert;
		std::string sound;
		double badge;
		bool hasBadge;
		// The options' custom table, held in the game's Lua state.
		int customRef;
		LuaStateHandle luaState;
		bool isPending;
		bool isHeldByLua;
};

namespace
{

const uint64_t kTicksPerSecond = 1000000000ULL;

// A local notification as the game sees it while it runs.
class LocalNotificationEvent : public NotificationEvent
{
	public:
		LocalNotificationEvent(const std::string& alert, const std::string& sound, double badge, bool hasBadge, int customRef) :
			NotificationEvent(kLocal, kActive),
			fAlert(alert), fSound(sound), fBadge(badge), fHasBadge(hasBadge), fCustomRef(customRef)
		{
		}

	public:
		virtual int Push(lua_State* L) const override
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

	private:
		std::string fAlert;
		std::string fSound;
		double fBadge;
		bool fHasBadge;
		int fCustomRef;
};

// Asks the center for due notifications at every pass of the runtime's
// scheduler; the scheduler owns it.
class NotificationPoller : public Task
{
	public:
		NotificationPoller(LinuxNotificationCenter& center) :
			fCenter(center) { SetKeep(true); }
		virtual ~NotificationPoller() { fCenter.DidRemovePoller(); }

	public:
		virtual void operator()(Scheduler& sender) override { fCenter.DeliverDue(sender.GetSink()); }

	private:
		LinuxNotificationCenter& fCenter;
};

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
		if (!isNumber || !(fabs(value) < 1.0e6)) { return false; }
		*field.field = (int)value;
	}
	date.tm_year -= 1900;
	date.tm_mon -= 1;
	time_t target = timegm(&date);
	seconds = difftime(target, time(nullptr));
	return true;
}

} // namespace

LinuxNotificationCenter::LinuxNotificationCenter() :
	fHasPoller(false)
{
}

LinuxNotificationCenter::~LinuxNotificationCenter()
{
	for (Notification* notification : fNotifications)
	{
		ReleaseCustom(*notification);
		delete notification;
	}
}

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
	// Times gone by are due at once; a year is as far as a game may plan.
	seconds = std::min(std::max(seconds, 0.0), 366.0 * 24 * 3600);
	notification->due = Kav_GetAbsoluteTime() + (uint64_t)(seconds * kTicksPerSecond);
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
		if (lua_istable(L, -1)) { notification->customRef = luaL_ref(L, LUA_REGISTRYINDEX); }
		else { lua_pop(L, 1); }
	}

	fNotifications.push_back(notification);
	if (!fHasPoller)
	{
		runtime->GetScheduler().Append(new NotificationPoller(*this));
		fHasPoller = true;
	}
	return notification;
}

void
LinuxNotificationCenter::Release(void* handle)
{
	auto found = std::find(fNotifications.begin(), fNotifications.end(), static_cast<Notification*>(handle));
	if (found == fNotifications.end()) { return; }
	(*found)->isHeldByLua = false;
	Forget(*found);
}

void
LinuxNotificationCenter::Cancel(void* handle)
{
	std::vector<Notification*> targets;
	for (Notification* notification : fNotifications)
	{
		if (!handle || notification == handle) { targets.push_back(notification); }
	}
	for (Notification* notification : targets)
	{
		notification->isPending = false;
		Forget(notification);
	}
}

// A notification that is neither pending nor held by Lua is gone.
void
LinuxNotificationCenter::Forget(Notification* notification)
{
	if (!notification->isPending) { ReleaseCustom(*notification); }
	if (notification->isPending || notification->isHeldByLua) { return; }

	fNotifications.erase(std::find(fNotifications.begin(), fNotifications.end(), notification));
	delete notification;
}

void
LinuxNotificationCenter::ReleaseCustom(Notification& notification)
{
	lua_State* L = notification.luaState.GetLuaState();
	if (L && notification.customRef != LUA_NOREF) { luaL_unref(L, LUA_REGISTRYINDEX, notification.customRef); }
	notification.customRef = LUA_NOREF;
}

void
LinuxNotificationCenter::DeliverDue(MEventSink& sink)
{
	uint64_t now = Kav_GetAbsoluteTime();
	std::vector<Notification*> due;
	for (Notification* notification : fNotifications)
	{
		if (notification->isPending && notification->due <= now) { due.push_back(notification); }
	}
	// The earliest first; equal times in the order they were scheduled.
	std::stable_sort(due.begin(), due.end(), [](const Notification* a, const Notification* b)
		{ return a->due < b->due; });

	for (Notification* notification : due)
	{
		// A listener may have cancelled it meanwhile.
		if (std::find(fNotifications.begin(), fNotifications.end(), notification) == fNotifications.end()
			|| !notification->isPending || notification->due > now)
		{
			continue;
		}
		LocalNotificationEvent event(
			notification->alert, notification->sound, notification->badge, notification->hasBadge, notification->customRef);
		notification->isPending = false;
		sink.DispatchEvent(event);
		// The listener may have released it meanwhile.
		if (std::find(fNotifications.begin(), fNotifications.end(), notification) != fNotifications.end())
		{
			Forget(notification);
		}
	}
}

int
LinuxNotificationCenter::GetPendingCount() const
{
	return (int)std::count_if(fNotifications.begin(), fNotifications.end(), [](const Notification* n)
		{ return n->isPending; });
}

} // namespace Kav
