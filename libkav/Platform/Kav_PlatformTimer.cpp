/*
 * Keeps the callback by reference and makes both pacing hints do nothing.
 */
#include "Kav_PlatformTimer.h"

namespace Kav
{

PlatformTimer::PlatformTimer(MCallback& callback) :
	fCallback(callback)
{
}

PlatformTimer::~PlatformTimer()
{
}

void
PlatformTimer::RestoreDisplayLink()
{
}

void
PlatformTimer::SwitchToFastTimer()
{
}

} // namespace Kav
