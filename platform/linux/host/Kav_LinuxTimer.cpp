#include "Kav_LinuxTimer.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_MCallback.h"

namespace Kav
{

// 30 frames per second until the runtime says otherwise.
static const uint32_t kDefaultInterval = 33;

LinuxTimer::LinuxTimer(MCallback& callback, const LinuxPlatform& platform) :
	PlatformTimer(callback),
	fPlatform(platform),
	fInterval(kDefaultInterval),
	fIsRunning(false)
{
	fPlatform.DidCreateTimer(this);
}

LinuxTimer::~LinuxTimer()
{
	fPlatform.WillDestroyTimer(this);
}

void
LinuxTimer::SetInterval(uint32_t milliseconds)
{
	// A zero interval would make the real-time loop spin.
	fInterval = milliseconds > 0 ? milliseconds : 1;
}

void
LinuxTimer::Fire()
{
	if (fIsRunning) { fCallback(); }
}

} // namespace Kav
