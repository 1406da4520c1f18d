/*
 * Steps a runtime frame by frame on a test clock and checks what Lua listeners, the delegate and
 * the platform see across frames, suspends, resumes and destruction. The recording main.lua
 * collects events in a Lua table, and drain() returns and empties it, so a check sees only what
 * came since the last drain. Tests that need a suspend before the first frame call Load() and
 * BeginRunLoop() themselves instead of Start().
 */
#include "RuntimeTestSupport.h"

#include "Kav_LinuxTimer.h"
#include "Kav_MixerPlayer.h"
#include "Kav_Scheduler.h"
#include "Kav_Task.h"

using namespace RuntimeTest;
using Kav::Runtime;

namespace
{

// Records system and internal events, the frames and the clock in Lua.
const char kRecordingMain[] =
	"events = {}\n"
	"local function add(text) events[#events + 1] = text end\n"
	"Runtime:addEventListener('system', function(e) add('system:' .. e.type) end)\n"
	"Runtime:addEventListener('_internalSystem', function(e) add('internal:' .. e.type) end)\n"
	"Runtime:addEventListener('enterFrame', function(e) add('frame:' .. e.frame .. '@' .. e.time) end)\n"
	"function drain() local text = table.concat(events, ','); events = {}; return text end\n";

class RuntimeFrameTest : public RuntimeFixture
{
	protected:
		// Returns with the first frame already run, so applicationStart and frame 1 are in the
		// list; a test that wants only later events drains it first.
		void StartRecording()
		{
			WriteFile("main.lua", kRecordingMain);
			MakeRuntime();
			Start();
		}
};

// Suspends the runtime from inside a frame, when the scheduler runs its tasks. It keeps only a
// reference, so the runtime must outlive the task.
class SuspendingTask : public Kav::Task
{
	public:
		SuspendingTask(Runtime& runtime) :
			fRuntime(runtime) {}
		virtual void operator()(Kav::Scheduler&) override { fRuntime.Suspend(true); }

	private:
		Runtime& fRuntime;
};

TEST_F(RuntimeFrameTest, FirstFrameRunsMainThenStartsTheApplication)
{
	StartRecording();
	// Start() ran frame 1 at time 0. The clock moves on 33 ms after each frame, so the next two
	// frames carry 33 and 66.
	EXPECT_EQ("system:applicationStart,frame:1@0", Eval("drain()"));
	Frame();
	Frame();
	EXPECT_EQ("frame:2@33,frame:3@66", Eval("drain()"));
	EXPECT_EQ(3u, fRuntime->GetFrameCount());
	// Begin and end calls on the platform must pair up, so the totals match and the depth is back
	// at 0.
	EXPECT_EQ(fPlatform->fBegins, fPlatform->fEnds);
	EXPECT_EQ(0, fPlatform->fDepth);
}

TEST_F(RuntimeFrameTest, AnErrorInAFrameListenerKeepsTheBracketAndTheFrames)
{
	WriteFile("main.lua", "Runtime:addEventListener('enterFrame', function(e) if e.frame == 2 then error('boom') end end)");
	MakeRuntime();
	Start();

	testing::internal::CaptureStdout();
	Frame();
	std::string output = testing::internal::GetCapturedStdout();
	Frame();

	EXPECT_NE(std::string::npos, output.find("ERROR: Runtime error"));
	EXPECT_NE(std::string::npos, output.find("boom"));
	EXPECT_NE(std::string::npos, output.find("stack traceback:"));
	EXPECT_EQ(3u, fRuntime->GetFrameCount());
	EXPECT_EQ(0, fPlatform->fDepth);
	// The failed listener call must leave nothing on the Lua stack, or values would pile up with
	// each failing frame.
	EXPECT_EQ(0, lua_gettop(fRuntime->GetL()));
}

TEST_F(RuntimeFrameTest, TaskThatSuspendsSkipsThatFramesUpdateOnly)
{
	StartRecording();
	Eval("drain()");

	fRuntime->GetScheduler().Append(new SuspendingTask(*fRuntime));
	Frame();
	// The count stays at the 1 from Start(): the task ran before the update and its suspend made
	// this frame skip it.
	EXPECT_EQ(1u, fRuntime->GetFrameCount());
	EXPECT_EQ("system:applicationSuspend,internal:applicationSuspend", Eval("drain()"));

	// A runtime already suspended when its frame begins still updates.
	Frame();
	EXPECT_EQ(2u, fRuntime->GetFrameCount());
}

TEST_F(RuntimeFrameTest, SuspendAndResumeSendTheirEventsOnceAndInOrder)
{
	StartRecording();
	Eval("drain()");
	// Drops the calls recorded during start-up, so the list checked below holds only those of the
	// suspends and resumes.
	fDelegate.fCalls.clear();

	fRuntime->Suspend(true);
	fRuntime->Suspend(true);
	EXPECT_TRUE(fRuntime->IsSuspended());
	EXPECT_FALSE(fPlatform->GetFrameTimer()->IsRunning());
	fRuntime->Resume(true);
	fRuntime->Resume(true);

	// Public event first on suspend, last on resume; a second suspend sends
	// nothing, a second resume of a running runtime sends its events again.
	EXPECT_EQ("system:applicationSuspend,internal:applicationSuspend,"
			  "internal:applicationResume,system:applicationResume,"
			  "internal:applicationResume,system:applicationResume",
		Eval("drain()"));
	EXPECT_EQ("WillSuspend,DidSuspend,WillResume,DidResume", fDelegate.Calls());
	// The repeated calls do reach the platform, so its count is 2, while the delegate hears of
	// each change of state once.
	EXPECT_EQ(2, fPlatform->fSuspends);
	EXPECT_EQ(2, fPlatform->fResumes);
	EXPECT_TRUE(fPlatform->GetFrameTimer()->IsRunning());
}

TEST_F(RuntimeFrameTest, SuspendedTimeIsLeftOutOfTheClock)
{
	StartRecording();
	Frame();
	double before = fRuntime->GetElapsedMS();
	// Two frames have run, and the clock has moved 33 ms after each: 2 * 33 = 66.
	EXPECT_DOUBLE_EQ(66.0, before);

	fRuntime->Suspend(true);
	sClockMS += 10000;
	// The clock runs on by 15000 ms in two steps during the pause, yet both this value and
	// system.getTimer() must stay at 66.
	EXPECT_DOUBLE_EQ(before, fRuntime->GetElapsedMS());
	sClockMS += 5000;
	EXPECT_EQ("66", Eval("system.getTimer()"));
	fRuntime->Resume(true);

	EXPECT_DOUBLE_EQ(before, fRuntime->GetElapsedMS());
	Eval("drain()");
	Frame();
	// Frame 3 gets the time at which the pause began, not 15066, and the clock then goes on to 99.
	EXPECT_EQ("frame:3@66", Eval("drain()"));
	EXPECT_DOUBLE_EQ(before + 33, fRuntime->GetElapsedMS());
}

// A pause that starts with the clock still at the runtime's start (a splash
// after main.lua, on virtual time) leaves out all the time there was: the
// clock resumes at 0, never at the whole span, and only goes forward.
TEST_F(RuntimeFrameTest, APauseFromTheStartResumesTheClockAtZero)
{
	WriteFile("main.lua", kRecordingMain);
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	fRuntime->BeginRunLoop();
	// No frame has run yet, so the pause begins at elapsed time 0, and the 2533 ms that follow
	// must not show up in frame 1.
	fRuntime->Suspend(true);
	sClockMS += 2533;
	fRuntime->Resume(true);

	EXPECT_DOUBLE_EQ(0.0, fRuntime->GetElapsedMS());
	Frame();
	Frame();
	EXPECT_EQ("system:applicationStart,frame:1@0,frame:2@33", Eval("drain()"));
	EXPECT_DOUBLE_EQ(66.0, fRuntime->GetElapsedMS());
}

TEST_F(RuntimeFrameTest, SuspendBeforeTheRunLoopStaysQuietUntilResumed)
{
	WriteFile("main.lua", kRecordingMain);
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	fDelegate.fCalls.clear();

	fRuntime->Suspend(true);
	EXPECT_EQ(Runtime::kSuspended, fRuntime->GetSuspendState());
	// Beginning the run loop must not undo the earlier suspend: the timer stays off and the
	// delegate hears nothing until Resume() starts both.
	fRuntime->BeginRunLoop();
	EXPECT_EQ(Runtime::kSuspended, fRuntime->GetSuspendState());
	EXPECT_FALSE(fPlatform->GetFrameTimer()->IsRunning());
	EXPECT_EQ("", fDelegate.Calls());

	fRuntime->Resume(true);
	EXPECT_EQ(Runtime::kRunning, fRuntime->GetSuspendState());
	EXPECT_TRUE(fPlatform->GetFrameTimer()->IsRunning());
	EXPECT_EQ("WillResume,DidResume", fDelegate.Calls());
}

TEST_F(RuntimeFrameTest, BackgroundAudioKeepsPlayingAndThePlatformAwake)
{
	StartRecording();
	Kav::MixerPlayer* player = fRuntime->GetAudioPlayer();
	ASSERT_NE(nullptr, player);

	// With this bit set, Suspend() still changes the runtime's state but leaves the mixer and the
	// platform running.
	fRuntime->SetBackgroundActivity(Runtime::kBackgroundAudio, true);
	fRuntime->Suspend(true);
	EXPECT_TRUE(fRuntime->IsSuspended());
	EXPECT_FALSE(player->IsSuspended());
	EXPECT_EQ(0, fPlatform->fSuspends);

	fRuntime->Resume(true);
	// Resume clears the mask, so the setting holds for one suspend only. The next one does stop
	// the player and brings the platform's count from 0 to 1.
	EXPECT_EQ(0u, fRuntime->GetBackgroundMask());

	fRuntime->Suspend(true);
	EXPECT_TRUE(player->IsSuspended());
	EXPECT_EQ(1, fPlatform->fSuspends);
	fRuntime->Resume(true);
	EXPECT_FALSE(player->IsSuspended());
}

TEST_F(RuntimeFrameTest, ExitIsSentOnceAtDestructionOfALaunchedRuntime)
{
	StartRecording();
	Eval("drain()");
	lua_State* L = fRuntime->GetL();
	// The listener prints instead of adding to the events list, because the Lua state is gone
	// after the reset and drain() could no longer be called.
	luaL_dostring(L, "Runtime:addEventListener('system', function(e) "
					 "if e.type == 'applicationExit' then print('EXIT-SEEN') end end)");

	testing::internal::CaptureStdout();
	fRuntime.reset();
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, output.find("EXIT-SEEN"));
	// The first and the last match are at the same position only if the text was printed once.
	EXPECT_EQ(output.find("EXIT-SEEN"), output.rfind("EXIT-SEEN"));
}

} // namespace
