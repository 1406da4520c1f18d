#include "Kav_GLRenderer.h"
#include "Kav_ReplayThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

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

} // namespace
