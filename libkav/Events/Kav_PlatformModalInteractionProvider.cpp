#include "Kav_PlatformModalInteractionProvider.h"

#include "Kav_MSuspendCounter.h"

namespace Kav
{

PlatformModalInteractionProvider::PlatformModalInteractionProvider(const LuaStateHandle& handle) :
	Super(handle, false),
	fRuntime(NULL),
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
	if (!IsProperty(kDoNotSuspend))
	{
		runtime.SuspendCounted(true);
	}
	fRuntime = &runtime;
}

void
PlatformModalInteractionProvider::ResumeRuntime()
{
	if (fRuntime && !IsProperty(kDoNotSuspend))
	{
		fRuntime->ResumeCounted(true);
	}
	fRuntime = NULL;
}

void
PlatformModalInteractionProvider::EndSession()
{
	ResumeRuntime();
	ReleaseListener();
}

} // namespace Kav
