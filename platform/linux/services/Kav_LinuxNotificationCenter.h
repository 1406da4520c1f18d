#ifndef Kav_LinuxNotificationCenter_H
#define Kav_LinuxNotificationCenter_H

#include "Kav_LuaStateHandle.h"

#include <stdint.h>

#include <string>
#include <vector>

struct lua_State;

namespace Kav
{

class MEventSink;
class Scheduler;

// The local notifications of system.scheduleNotification. Linux has no
// notification service an app could leave them with, so they live here while
// the game runs: each is delivered as a "notification" event at the first
// frame at or after its time, and nothing remains once the game ends.
class LinuxNotificationCenter
{
	public:
		LinuxNotificationCenter();
		~LinuxNotificationCenter();

		LinuxNotificationCenter(const LinuxNotificationCenter&) = delete;
		LinuxNotificationCenter& operator=(const LinuxNotificationCenter&) = delete;

	public:
		// Reads the time (seconds from now, or a table of a UTC date as os.date
		// "!*t" gives it) at index and the options table after it (alert,
		// badge, sound, custom). The notification, or null after an error log.
		void* Schedule(lua_State* L, int index);
		// Lua no longer holds the notification; a pending one still arrives.
		void Release(void* notification);
		// Null cancels every pending notification.
		void Cancel(void* notification);

		// Dispatches the notifications that are due; run at every scheduler pass.
		void DeliverDue(MEventSink& sink);
		// The poller task of the runtime is gone.
		void DidRemovePoller() { fHasPoller = false; }

		int GetPendingCount() const;

	private:
		struct Notification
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

		// The absolute time seconds from now, kept within a year ahead.
		static uint64_t DueAfter(double seconds);
		// Takes the read notification over; the scheduler runs the poller.
		void Add(Notification* notification, Scheduler& scheduler);
		void Forget(Notification* notification);
		void ReleaseCustom(Notification& notification);

	private:
		std::vector<Notification*> fNotifications;
		bool fHasPoller;
};

} // namespace Kav

#endif
