#include "Kav_PlatformNotifier.h"

namespace Kav
{

PlatformNotifier::PlatformNotifier(const LuaStateHandle& handle, bool keepListener) :
	fLuaState(handle),
	fListenerRef(kNoListener),
	fKeepListener(keepListener)
{
	fValidity.Create();
}

PlatformNotifier::~PlatformNotifier()
{
	// Dispatches still queued for this notifier find it gone.
	fValidity.Invalidate();
	ReleaseListener();
}

void
PlatformNotifier::SetListenerReference(int ref)
{
	fListenerRef = ref;
}

} // namespace Kav
