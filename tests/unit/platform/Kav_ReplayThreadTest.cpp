#include "Kav_GLRenderer.h"
#include "Kav_ReplayThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::atomic<bool> gIsReplaying(false);

// Held globally: the leak checker sees them as reachable at exit.
Kav::Renderer* gRenderer = nullptr;
Kav::ReplayThread* gReplay = nullptr;

// An exit handler registered once a replay has started, as the driver's
// compiler registers those of its static objects the first time it compiles,
// on the replay thread. It must never run under a frame.
void
FailWhenReplaying()
{
	if (!gIsReplaying) { return; }
	fputs("an exit handler ran while a frame was being replayed\n", stderr);
	_exit(3);
}

// A frame whose replay takes a while, and exit() (os.exit in a frame, an
// error that ends the game) on the game's thread while it runs.
void
ExitWhileAFrameIsReplayed()
{
	gRenderer = new Kav::GLRenderer(nullptr);
	gReplay = new Kav::ReplayThread([](Kav::MRenderHook&)
		{
			gIsReplaying = true;
			std::this_thread::sleep_for(std::chrono::milliseconds(300));
			gIsReplaying = false; });
	gReplay->Start(*gRenderer);
	atexit(FailWhenReplaying);
	while (!gIsReplaying) { std::this_thread::yield(); }
	exit(0);
}

TEST(ReplayThreadTest, ExitStopsTheReplayBeforeAnyExitHandlerRuns)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWhileAFrameIsReplayed(), testing::ExitedWithCode(0), "");
}

// What the replays keep (the context) is let go on the thread itself, after
// the frame being replayed, when the caller takes it back and when the
// thread stops; not after an exit on another thread, past the driver's own
// exit handlers.
TEST(ReplayThreadTest, TakeBackAndStopLetGoOnTheThreadAfterTheFrame)
{
	Kav::GLRenderer renderer(nullptr);
	std::atomic<bool> isReplaying(false);
	std::atomic<bool> letGoUnderAFrame(false);
	std::thread::id replayThread;
	std::vector<std::thread::id> letGoThreads;
	for (bool letGoAtStop : { true, false })
	{
		letGoThreads.clear();
		Kav::ReplayThread replay([&](Kav::MRenderHook&)
			{
				replayThread = std::this_thread::get_id();
				isReplaying = true;
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
				isReplaying = false; },
			[&]
			{
				letGoUnderAFrame = letGoUnderAFrame || isReplaying;
				letGoThreads.push_back(std::this_thread::get_id()); });
		replay.TakeBack();
		EXPECT_TRUE(letGoThreads.empty()) << "no thread yet, nothing kept";
		replay.Start(renderer);
		replay.TakeBack();
		ASSERT_EQ(1u, letGoThreads.size());
		replay.Start(renderer);
		replay.Stop(letGoAtStop);
		ASSERT_EQ(letGoAtStop ? 2u : 1u, letGoThreads.size());
		for (std::thread::id thread : letGoThreads)
		{
			EXPECT_EQ(replayThread, thread);
		}
		EXPECT_NE(std::this_thread::get_id(), replayThread);
		EXPECT_FALSE(letGoUnderAFrame);
	}
}

} // namespace
