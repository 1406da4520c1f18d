#ifndef Kav_LinuxLocalNotificationEvent_H
#define Kav_LinuxLocalNotificationEvent_H

#include "Kav_Event.h"

#include <string>

namespace Kav
{

// A local notification as the game sees it while it runs. Empty texts and a
// missing badge leave their fields out; customRef is the options' custom table
// in the registry, or LUA_NOREF for an empty one.
class LinuxLocalNotificationEvent : public NotificationEvent
{
	public:
		LinuxLocalNotificationEvent(const std::string& alert, const std::string& sound, double badge, bool hasBadge, int customRef) :
			NotificationEvent(kLocal, kActive),
			fAlert(alert), fSound(sound), fBadge(badge), fHasBadge(hasBadge), fCustomRef(customRef)
		{
		}

	public:
		virtual int Push(lua_State* L) const override;

	private:
		std::string fAlert;
		std::string fSound;
		double fBadge;
		bool fHasBadge;
		int fCustomRef;
};

} // namespace Kav

#endif
