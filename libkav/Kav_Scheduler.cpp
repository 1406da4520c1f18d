#include "Kav_Scheduler.h"

#include "Kav_Task.h"

namespace Kav
{

Scheduler::Scheduler(MEventSink& sink, Kav_Allocator* allocator) :
	fSink(sink),
	fTasks(allocator),
	fExecuting(false),
	fNext(0),
	fRunning(NULL),
	fRunningRemoved(false)
{
}

Scheduler::~Scheduler()
{
}

void
Scheduler::Append(Task* task)
{
	if (task)
	{
		fTasks.Append(task);
	}
}

void
Scheduler::Remove(Task* task)
{
	if (!task || !IsListed(task))
	{
		return;
	}

	Unlist(task);

	// The running task is still on the call stack: Run deletes it once it returns.
	if (task == fRunning)
	{
		fRunningRemoved = true;
		return;
	}
	delete task;
}

bool
Scheduler::IsListed(Task* task) const
{
	for (int i = 0; i < fTasks.Length(); ++i)
	{
		if (fTasks[i] == task)
		{
			return true;
		}
	}
	return false;
}

// Marks a task as running for the duration of its call, so Remove can defer
// its deletion; restores the outer state also when the call throws.
class Scheduler::RunningScope
{
	public:
		RunningScope(Scheduler& scheduler, Task* task) :
			fScheduler(scheduler),
			fOuter(scheduler.fRunning),
			fOuterRemoved(scheduler.fRunningRemoved)
		{
			scheduler.fRunning = task;
			scheduler.fRunningRemoved = false;
		}

		~RunningScope()
		{
			fScheduler.fRunning = fOuter;
			fScheduler.fRunningRemoved = fOuterRemoved;
		}

		bool WasRemoved() const { return fScheduler.fRunningRemoved; }

	private:
		Scheduler& fScheduler;
		Task* fOuter;
		bool fOuterRemoved;
};

// Clears the executing flag also when a task throws.
class Scheduler::ExecutingScope
{
	public:
		ExecutingScope(Scheduler& scheduler) :
			fScheduler(scheduler)
		{
			scheduler.fExecuting = true;
			scheduler.fNext = 0;
		}

		~ExecutingScope()
		{
			fScheduler.fExecuting = false;
			fScheduler.fNext = 0;
		}

	private:
		Scheduler& fScheduler;
};

void
Scheduler::RunKept(Task* task)
{
	// Step past it first: if it removes itself or an earlier task, Remove moves
	// fNext back onto the task that followed it.
	++fNext;

	bool removed = false;
	{
		RunningScope scope(*this, task);
		(*task)(*this);
		removed = scope.WasRemoved();
	}
	if (removed)
	{
		delete task;
	}
	// A kept task that cleared its flag has run for the last time.
	else if (!task->IsKeep())
	{
		Remove(task);
	}
}

void
Scheduler::RunOnce(Task* task)
{
	fTasks.Remove(fNext, 1, false);

	struct Deleter
	{
			Scheduler& fScheduler;
			Task* fTask;
			~Deleter()
			{
				// A deleted task must not stay queued under another entry.
				fScheduler.Unlist(fTask);
				delete fTask;
			}
	} deleter = { *this, task };

	RunningScope scope(*this, task);
	(*task)(*this);
}

void
Scheduler::Unlist(Task* task)
{
	for (int i = fTasks.Length() - 1; i >= 0; --i)
	{
		if (fTasks[i] != task)
		{
			continue;
		}
		fTasks.Remove(i, 1, false);
		if (fExecuting && i < fNext)
		{
			--fNext;
		}
	}
}

void
Scheduler::Run()
{
	ExecutingScope executing(*this);

	// The length is read on every iteration: tasks appended meanwhile run in
	// this pass, after the ones queued before them.
	while (fNext < fTasks.Length())
	{
		Task* task = fTasks[fNext];
		if (task->IsKeep())
		{
			RunKept(task);
		}
		else
		{
			RunOnce(task);
		}
	}
}

} // namespace Kav
