#ifndef Kav_Scheduler_H
#define Kav_Scheduler_H

#include "Kav_PtrArray.h"

namespace Kav
{

class MEventSink;
class Task;

// Work queued for the next frame boundary, run on the main thread before the
// display update. Owns its tasks. Tasks may append and remove tasks, including
// themselves, while a pass runs; a kept task that clears its keep flag is
// removed once it returns.
class Scheduler
{
	public:
		// The sink is only handed on to the tasks (GetSink), for the events
		// they deliver.
		Scheduler(MEventSink& sink, Kav_Allocator* allocator);
		~Scheduler();

		Scheduler(const Scheduler&) = delete;
		Scheduler& operator=(const Scheduler&) = delete;

	public:
		// Takes ownership; the task runs after every task already queued.
		void Append(Task* task);
		// Removes every entry of task and deletes it; nothing when not queued.
		void Remove(Task* task);
		// One pass; tasks appended meanwhile run in the same pass.
		void Run();

	public:
		MEventSink& GetSink() const { return fSink; }
		int GetCount() const { return fTasks.Length(); }
		bool IsExecuting() const { return fExecuting; }

	private:
		class RunningScope;
		class ExecutingScope;

		void RunKept(Task* task);
		void RunOnce(Task* task);
		bool IsListed(Task* task) const;
		void Unlist(Task* task);

	private:
		MEventSink& fSink;
		PtrArray<Task> fTasks;
		bool fExecuting;
		// Position of the next task of the pass in progress; removals ahead of it
		// move it back so no task is skipped.
		int fNext;
		// The task whose operator() is running: removing it defers its deletion
		// until it has returned.
		Task* fRunning;
		bool fRunningRemoved;
};

} // namespace Kav

#endif
