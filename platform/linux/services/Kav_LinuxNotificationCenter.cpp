#include "Kav_LinuxNotificationCenter.h"

#include "Kav_LinuxLocalNotificationEvent.h"
#include "Kav_MEventSink.h"
#include "Kav_Scheduler.h"
#include "Kav_Task.h"
#include "Kav_Time.h"

#include <algorithm>

namespace Kav
{

namespace
{

const uint64_t kTicksPerSecond = 1000000000ULL;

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

uint64_t
LinuxNotificationCenter::DueAfter(double seconds)
{
	// Times gone by are due at once; a year is as far as a game may plan.
	seconds = std::min(std::max(seconds, 0.0), 366.0 * 24 * 3600);
	return Kav_GetAbsoluteTime() + (uint64_t)(seconds * kTicksPerSecond);
}

void
LinuxNotificationCenter::Add(Notification* notification, Scheduler& scheduler)
{
	fNotifications.push_back(notification);
	if (!fHasPoller)
	{
		scheduler.Append(new NotificationPoller(*this));
		fHasPoller = true;
	}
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
		LinuxLocalNotificationEvent event(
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
