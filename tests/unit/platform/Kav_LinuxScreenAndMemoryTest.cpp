#include "Kav_LinuxFeed.h"
#include "Kav_LinuxHostOptions.h"
#include "Kav_LinuxMemoryPressure.h"
#include "Kav_LinuxScreenLayout.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using Kav::LinuxFeed;
using Kav::LinuxHostOptions;
using Kav::LinuxMemoryPressure;
using Kav::LinuxScreenLayout;

TEST(LinuxScreenFeed, ReadsAndRefusesTheScreenKinds)
{
	LinuxFeed feed;
	std::string error;
	EXPECT_TRUE(feed.Parse("[{\"frame\": 2, \"kind\": \"resize\", \"width\": 480, \"height\": 320},"
						   " {\"frame\": 3, \"kind\": \"orientation\", \"orientation\": \"faceDown\"},"
						   " {\"frame\": 4, \"kind\": \"memoryWarning\"}]",
		error))
		<< error;

	struct Case
	{
			const char* text;
			const char* error;
	};
	const Case cases[] = {
		{ "[{\"frame\": 2, \"kind\": \"resize\", \"width\": 0, \"height\": 320}]", "whole numbers from 1 to 16384" },
		{ "[{\"frame\": 2, \"kind\": \"resize\", \"width\": 480.5, \"height\": 320}]", "whole numbers" },
		{ "[{\"frame\": 2, \"kind\": \"resize\", \"width\": 480, \"height\": 16385}]", "whole numbers" },
		{ "[{\"frame\": 2, \"kind\": \"resize\", \"width\": 480}]", "\"height\" is missing" },
		{ "[{\"frame\": 2, \"kind\": \"orientation\", \"orientation\": \"sideways\"}]", "\"orientation\" must be portrait" },
		{ "[{\"frame\": 2, \"kind\": \"memoryWarning\", \"level\": 2}]", "unknown field \"level\"" },
	};
	for (const Case& c : cases)
	{
		LinuxFeed refused;
		EXPECT_FALSE(refused.Parse(c.text, error)) << c.text;
		EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " gave: " << error;
	}
}

TEST(LinuxScreenFeed, KeepRunningIsAnOption)
{
	const char* args[] = { "orvane", "--keep-running", "game" };
	LinuxHostOptions options;
	std::string error;
	ASSERT_TRUE(options.Parse(3, args, error)) << error;
	EXPECT_TRUE(options.fKeepsRunning);
	EXPECT_NE(std::string::npos, std::string(LinuxHostOptions::Usage()).find("--keep-running"));
}

// The launch orientation from the orientations a game lists and the
// screen's shape, and the screen turned to it. Orientations: 1 portrait,
// 2 landscapeRight, 3 portraitUpsideDown, 4 landscapeLeft.
TEST(LinuxScreenLayout, LaunchesInASupportedOrientationOfTheScreensShape)
{
	const unsigned int kPortrait = 1u << 1;
	const unsigned int kRight = 1u << 2;
	const unsigned int kUpsideDown = 1u << 3;
	const unsigned int kLeft = 1u << 4;
	struct Case
	{
			unsigned int supported;
			int firstListed;
			int width;
			int height;
			int orientation;
			int turnedWidth;
			int turnedHeight;
	};
	const Case cases[] = {
		// None listed: all four, the screen's own shape.
		{ 0, 0, 320, 480, 1, 320, 480 },
		{ 0, 0, 480, 320, 2, 480, 320 },
		// Landscape only: a portrait screen turns to the first listed.
		{ kLeft | kRight, 4, 320, 480, 4, 480, 320 },
		{ kRight | kLeft, 2, 320, 480, 2, 480, 320 },
		// A landscape screen keeps its shape; right comes before left as a
		// window turned to landscape does.
		{ kLeft | kRight, 4, 480, 320, 2, 480, 320 },
		{ kLeft, 4, 480, 320, 4, 480, 320 },
		// Portrait only: a landscape screen turns.
		{ kPortrait, 1, 480, 320, 1, 320, 480 },
		{ kUpsideDown, 3, 480, 320, 3, 320, 480 },
		// A portrait and a landscape listed: the screen's shape decides.
		{ kPortrait | kLeft, 1, 480, 320, 4, 480, 320 },
		{ kLeft | kPortrait, 4, 320, 480, 1, 320, 480 },
		// A square screen counts as portrait and never turns.
		{ kLeft, 4, 400, 400, 4, 400, 400 },
		{ 0, 0, 400, 400, 1, 400, 400 },
	};
	for (const Case& c : cases)
	{
		int orientation = LinuxScreenLayout::LaunchOrientation(c.supported, c.firstListed, c.width, c.height);
		EXPECT_EQ(c.orientation, orientation) << "supported " << c.supported << " at " << c.width << "x" << c.height;
		int width = c.width;
		int height = c.height;
		LinuxScreenLayout::TurnToLaunchOrientation(orientation, width, height);
		EXPECT_EQ(c.turnedWidth, width) << "supported " << c.supported << " at " << c.width << "x" << c.height;
		EXPECT_EQ(c.turnedHeight, height) << "supported " << c.supported << " at " << c.width << "x" << c.height;
	}
}

TEST(LinuxMemoryPressure, SumsTheLimitCounters)
{
	EXPECT_EQ(7u, LinuxMemoryPressure::SumCounters("low 40\nhigh 3\nmax 2\noom 2\noom_kill 1\n", true));
	EXPECT_EQ(0u, LinuxMemoryPressure::SumCounters("", true));
	EXPECT_EQ(12u, LinuxMemoryPressure::SumCounters("12\n", false));
}

namespace
{

void
WriteFile(const std::string& path, const std::string& text)
{
	std::ofstream(path) << text;
}

} // namespace

// A fake cgroup tree: the process's cgroup and its parent slice each have
// counters; a rise in either is pressure, the first poll only records.
TEST(LinuxMemoryPressure, FollowsTheCgroupAndItsAncestors)
{
	char name[] = "/tmp/orvane-cgroup-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(name));
	std::string root = name;
	mkdir((root + "/user.slice").c_str(), 0755);
	mkdir((root + "/user.slice/game.scope").c_str(), 0755);
	mkdir((root + "/memory").c_str(), 0755);
	mkdir((root + "/memory/box").c_str(), 0755);
	WriteFile(root + "/user.slice/memory.events", "low 0\nhigh 0\nmax 0\noom 0\n");
	WriteFile(root + "/user.slice/game.scope/memory.events", "low 0\nhigh 1\nmax 0\noom 0\n");
	WriteFile(root + "/memory/box/memory.failcnt", "4\n");

	std::vector<std::string> files = LinuxMemoryPressure::FindCounterFiles(
		"4:memory:/box\n3:cpu,cpuacct:/\n0::/user.slice/game.scope\n", root);
	std::vector<std::string> expected = {
		root + "/memory/box/memory.failcnt",
		root + "/user.slice/game.scope/memory.events",
		root + "/user.slice/memory.events",
	};
	EXPECT_EQ(expected, files);
	EXPECT_TRUE(LinuxMemoryPressure::FindCounterFiles("0::/../../etc\n", root).empty());

	LinuxMemoryPressure pressure(files);
	EXPECT_FALSE(pressure.Poll());
	EXPECT_FALSE(pressure.Poll());
	WriteFile(root + "/user.slice/memory.events", "low 0\nhigh 1\nmax 0\noom 0\n");
	EXPECT_TRUE(pressure.Poll());
	EXPECT_FALSE(pressure.Poll());
	WriteFile(root + "/memory/box/memory.failcnt", "5\n");
	EXPECT_TRUE(pressure.Poll());

	for (const std::string& file : files) { unlink(file.c_str()); }
	for (const char* directory : { "/user.slice/game.scope", "/user.slice", "/memory/box", "/memory", "" })
	{
		rmdir((root + directory).c_str());
	}
}
