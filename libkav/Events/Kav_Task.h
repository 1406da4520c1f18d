#ifndef Kav_Task_H
#define Kav_Task_H

#include "Kav_ValidityHandle.h"

namespace Kav
{

class MEvent;
class PlatformNotifier;
class Scheduler;

// Work run by the scheduler at a frame boundary. A task runs once unless it
// is kept, in which case it runs on every pass until removed or until it
// clears its keep flag while it runs.
class Task
{
	public:
		Task() :
			fKeep(false) {}
		virtual ~Task() {}

		Task(const Task&) = delete;
		Task& operator=(const Task&) = delete;

	public:
		virtual void operator()(Scheduler& sender) = 0;

	public:
		bool IsKeep() const { return fKeep; }
		void SetKeep(bool keep) { fKeep = keep; }

	private:
		bool fKeep;
};

// Delivers one native completion to a notifier's listener at the next pass.
// The notifier is not owned and may be gone by then: its validity handle says
// so, and the event is then deleted without a call.
class NotifierDispatchTask : public Task
{
	public:
		// Takes ownership of event.
		NotifierDispatchTask(PlatformNotifier& notifier, MEvent* event);
		virtual ~NotifierDispatchTask();

	public:
		virtual void operator()(Scheduler& sender);

	public:
		const MEvent* GetEvent() const { return fEvent; }

	private:
		PlatformNotifier* fNotifier;
		MEvent* fEvent;
		ValidityHandle fNotifierValidity;
};

} // namespace Kav

#endif
