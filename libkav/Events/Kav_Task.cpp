#include "Kav_Task.h"

#include "Kav_MEvent.h"
#include "Kav_PlatformNotifier.h"

namespace Kav
{

NotifierDispatchTask::NotifierDispatchTask(PlatformNotifier& notifier, MEvent* event) :
	fNotifier(&notifier),
	fEvent(event),
	fNotifierValidity(notifier.GetValidity())
{
}

NotifierDispatchTask::~NotifierDispatchTask()
{
	delete fEvent;
}

void
NotifierDispatchTask::operator()(Scheduler& sender)
{
	// The notifier may have been deleted since the event was queued.
	if (!fEvent || !fNotifierValidity.IsValid())
	{
		return;
	}
	fNotifier->InvokeListener(fEvent->Name(), *fEvent);
}

} // namespace Kav
