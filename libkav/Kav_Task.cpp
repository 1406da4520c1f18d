#include "Kav_Task.h"

#include "Kav_MEvent.h"
#include "Kav_PlatformNotifier.h"
#include "Kav_Runtime.h"
#include "Kav_Scheduler.h"

namespace Kav
{

void
LoadMainTask::operator()(Scheduler& sender)
{
	sender.GetOwner().LoadMain();
}

NotifierDispatchTask::NotifierDispatchTask(PlatformNotifier& notifier, MEvent* event)
:	fNotifier(&notifier),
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
