/*
 * Tracks one modal session: BeginSession records the runtime and suspends it unless kDoNotSuspend
 * is set, and CloseSession clears that state and hands back the runtime still owed a resume.
 */
#include "Kav_PlatformModalInteractionProvider.h"

#include "Kav_MSuspendCounter.h"

namespace Kav
{

PlatformModalInteractionProvider::PlatformModalInteractionProvider(const LuaStateHandle& handle) :
	Super(handle, false),
	fRuntime(NULL),
	fIsSuspending(false),
	fProviderProperties(0)
{
}

PlatformModalInteractionProvider::~PlatformModalInteractionProvider()
{
}

void
PlatformModalInteractionProvider::SetProperty(uint32_t mask, bool set)
{
	if (set)
	{
		fProviderProperties |= mask;
	}
	else
	{
		fProviderProperties &= ~mask;
	}
}

void
PlatformModalInteractionProvider::BeginSession(MSuspendCounter& runtime)
{
	if (fRuntime)
	{
		return;
	}
	fRuntime = &runtime;
	// Decided once per session, so changing the property meanwhile cannot unbalance the suspend
	// and its resume.
	fIsSuspending = !IsProperty(kDoNotSuspend);
	if (fIsSuspending)
	{
		runtime.SuspendCounted(true);
	}
}

MSuspendCounter*
PlatformModalInteractionProvider::CloseSession()
{
	MSuspendCounter* suspended = fIsSuspending ? fRuntime : NULL;
	fRuntime = NULL;
	fIsSuspending = false;
	return suspended;
}

void
PlatformModalInteractionProvider::EndSession()
{
	// Cleared before the resume, whose application events reach the game.
	MSuspendCounter* suspended = CloseSession();
	ReleaseListener();
	if (suspended)
	{
		suspended->ResumeCounted(true);
	}
}

} // namespace Kav
