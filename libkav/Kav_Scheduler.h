#ifndef Kav_Scheduler_H
#define Kav_Scheduler_H

#include "Kav_PtrArray.h"

namespace Kav
{

class Runtime;
class Task;

// Work queued for the next frame boundary, run on the main thread before the
// display update. Owns its tasks. Tasks may append and remove tasks, including
// themselves, while a pass runs.
class Scheduler
{
	public:
		// The owner is only handed on to the tasks (GetOwner).
		Scheduler(Runtime& owner, Kav_Allocator* allocator);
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
		Runtime& GetOwner() const { return fOwner; }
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
		Runtime& fOwner;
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
