/*
 * Pins down the order in which a scheduler runs and deletes its tasks, above all when a task
 * changes the list during a pass. Each task writes its name to a shared log after its action, and
 * the name with a leading ~ when it is deleted. A test appends tasks, makes one or more passes and
 * compares the whole log, so order, repeats and omissions are checked together.
 */
#include "EventsFixture.h"

#include "Kav_Scheduler.h"
#include "Kav_Task.h"

#include <functional>
#include <vector>

namespace
{

// A task that logs its name when it runs and when it is deleted.
class LogTask : public Kav::Task
{
	public:
		typedef std::function<void(Kav::Scheduler&)> Action;

		LogTask(std::vector<std::string>& log, const char* name, bool keep = false, Action action = Action()) :
			fLog(log), fName(name), fAction(action)
		{
			SetKeep(keep);
		}

		~LogTask() override { fLog.push_back("~" + fName); }

		void operator()(Kav::Scheduler& sender) override
		{
			if (fAction)
			{
				fAction(sender);
			}
			// Touches the task after the action: a task deleted by its own action
			// is caught here under AddressSanitizer.
			fLog.push_back(fName);
		}

	private:
		std::vector<std::string>& fLog;
		std::string fName;
		Action fAction;
};

class SchedulerTest : public RuntimeFixture
{
	protected:
		void SetUp() override
		{
			RuntimeFixture::SetUp();
			// A scheduler apart from the runtime's own, so the log and the counts concern only
			// tasks added by the test.
			fScheduler.reset(new Kav::Scheduler(*fRuntime, fRuntime->GetAllocator()));
		}

		void TearDown() override
		{
			// The scheduler was built on the runtime and its allocator, so it has to go first.
			fScheduler.reset();
			RuntimeFixture::TearDown();
		}

		LogTask* Add(const char* name, bool keep = false, LogTask::Action action = LogTask::Action())
		{
			LogTask* task = new LogTask(fLog, name, keep, action);
			fScheduler->Append(task);
			return task;
		}

		std::vector<std::string> fLog;
		std::unique_ptr<Kav::Scheduler> fScheduler;
};

typedef std::vector<std::string> Log;

TEST_F(SchedulerTest, OneShotTasksRunInOrderAndAreDeletedInThePass)
{
	Add("a");
	Add("b");
	fScheduler->Run();
	// The extra parentheses keep the macro from splitting its arguments at the commas inside the
	// braces.
	EXPECT_EQ((Log{ "a", "~a", "b", "~b" }), fLog);
	EXPECT_EQ(0, fScheduler->GetCount());
}

TEST_F(SchedulerTest, TaskAppendedDuringRunRunsInTheSamePassAfterEarlierOnes)
{
	// The new task goes to the end of the list, behind b, and the pass goes on until it has run
	// too.
	Add("a", false, [this](Kav::Scheduler& s)
		{ s.Append(new LogTask(fLog, "c")); });
	Add("b");
	fScheduler->Run();
	EXPECT_EQ((Log{ "a", "~a", "b", "~b", "c", "~c" }), fLog);
}

TEST_F(SchedulerTest, OneShotTaskIsOutOfTheListWhileItRuns)
{
	int countSeen = -1;
	Add("a", false, [&countSeen](Kav::Scheduler& s)
		{ countSeen = s.GetCount(); });
	Add("b");
	fScheduler->Run();
	// Only b is still counted while a runs.
	EXPECT_EQ(1, countSeen);
}

TEST_F(SchedulerTest, KeptTaskRunsEveryPassUntilRemoved)
{
	LogTask* kept = Add("k", true);
	fScheduler->Run();
	fScheduler->Run();
	fScheduler->Remove(kept);
	fScheduler->Run();
	EXPECT_EQ((Log{ "k", "k", "~k" }), fLog);
	// A task that is no longer queued is left alone.
	fScheduler->Remove(kept);
}

TEST_F(SchedulerTest, KeptTaskRemovingItselfIsDeletedAfterItReturnsAndSkipsNothing)
{
	LogTask* self = nullptr;
	// Captured by reference, because Add returns the pointer only after the lambda has been made.
	self = Add("k", true, [&self](Kav::Scheduler& s)
		{ s.Remove(self); });
	Add("b");
	fScheduler->Run();
	EXPECT_EQ((Log{ "k", "~k", "b", "~b" }), fLog);
}

// How a task that cannot reach the scheduler's type ends itself: the map's
// geocoding answers wait, kept, until they are due.
TEST_F(SchedulerTest, KeptTaskClearingItsFlagRunsNoMoreAndSkipsNothing)
{
	int passes = 0;
	LogTask* self = nullptr;
	// Pass 1 logs k and b. Pass 2 clears the flag inside k, which is deleted once it returns: k,
	// ~k, b. Pass 3 logs b alone.
	self = Add("k", true, [&self, &passes](Kav::Scheduler&)
		{ if (++passes == 2) { self->SetKeep(false); } });
	Add("b", true);
	fScheduler->Run();
	fScheduler->Run();
	fScheduler->Run();
	EXPECT_EQ((Log{ "k", "b", "k", "~k", "b", "b" }), fLog);
	EXPECT_EQ(1, fScheduler->GetCount());
}

TEST_F(SchedulerTest, RemovingAnEarlierKeptTaskSkipsNoLaterTask)
{
	LogTask* first = Add("k1", true);
	Add("k2", true, [&first](Kav::Scheduler& s)
		{ s.Remove(first); });
	Add("k3", true);
	fScheduler->Run();
	// ~k1 comes before k2 because k1 is not running and is deleted inside Remove, while k2 logs
	// its name only after its action.
	EXPECT_EQ((Log{ "k1", "~k1", "k2", "k3" }), fLog);
}

TEST_F(SchedulerTest, OneShotTaskRemovingItselfIsDeletedOnce)
{
	LogTask* self = nullptr;
	// A one-shot task has already left the list when it runs, so Remove finds nothing and the pass
	// deletes it.
	self = Add("a", false, [&self](Kav::Scheduler& s)
		{ s.Remove(self); });
	fScheduler->Run();
	EXPECT_EQ((Log{ "a", "~a" }), fLog);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerDeletesQueuedTasksWithoutRunningThem)
{
	Add("a");
	Add("k", true);
	fScheduler.reset();
	EXPECT_EQ((Log{ "~a", "~k" }), fLog);
}

} // namespace
