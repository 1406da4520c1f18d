/*
 * Checks how command line arguments become LinuxHostOptions: the values kept, the defaults, the
 * refusals and the order of repeated options. The tests go through a small helper that adds the
 * program name, so a case lists just what a user would type. The last test gives the same key
 * names to LinuxFeed as well, since the option and the feed must know the same names and refuse
 * others in the same words.
 */
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxHostOptions.h"
#include "Kav_TouchEvent.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

using Kav::LinuxHostOptions;

namespace
{

// The list is taken by value, so the insert leaves the caller's alone. The strings are not copied
// and must outlive the call.
bool
Parse(std::vector<const char*> args, LinuxHostOptions& options, std::string& error)
{
	// The program name takes the first place, as in main's argv; without it a case's first
	// argument would stand there.
	args.insert(args.begin(), "orvane");
	return options.Parse((int)args.size(), args.data(), error);
}

} // namespace

TEST(LinuxHostOptions, ReadsEveryOption)
{
	LinuxHostOptions options;
	std::string error;
	ASSERT_TRUE(Parse({ "--frames", "90", "--size", "640x960", "--screenshot", "out.png", "--window",
						  "--realtime", "--sandbox", "box", "--suspend-at", "5", "--resume-at", "6", "--suspend-at", "9",
						  "--unpaced",
						  "--key", "space@3", "--key", "numPad+@4", "game" },
		options, error))
		<< error;

	EXPECT_EQ("game", options.fGame);
	EXPECT_EQ(90, options.fFrames);
	EXPECT_EQ(640, options.fWidth);
	EXPECT_EQ(960, options.fHeight);
	EXPECT_EQ("out.png", options.fScreenshot);
	EXPECT_TRUE(options.fWindow);
	EXPECT_TRUE(options.fRealtime);
	EXPECT_TRUE(options.fUnpaced);
	EXPECT_EQ("box", options.fSandbox);
	// Repeated options add up in the order given, and each list is its own: the --resume-at
	// between the two --suspend-at does not split them.
	EXPECT_EQ((std::vector<int>{ 5, 9 }), options.fSuspendAt);
	EXPECT_EQ((std::vector<int>{ 6 }), options.fResumeAt);
	ASSERT_EQ(2u, options.fKeys.size());
	EXPECT_EQ("space", options.fKeys[0].name);
	EXPECT_EQ(3, options.fKeys[0].frame);
	// The plus belongs to the name; the frame starts after the @.
	EXPECT_EQ("numPad+", options.fKeys[1].name);
}

TEST(LinuxHostOptions, Defaults)
{
	LinuxHostOptions options;
	std::string error;
	ASSERT_TRUE(Parse({ "game" }, options, error));
	// Without --frames the count is -1, which a user cannot ask for: "--frames -1" is refused
	// below.
	EXPECT_EQ(-1, options.fFrames);
	EXPECT_EQ(320, options.fWidth);
	EXPECT_EQ(480, options.fHeight);
	EXPECT_FALSE(options.fWindow);
	EXPECT_FALSE(options.fRealtime);
	EXPECT_FALSE(options.fUnpaced);
	EXPECT_TRUE(options.fScreenshot.empty());
	EXPECT_TRUE(options.fSandbox.empty());
}

TEST(LinuxHostOptions, HelpNeedsNoGame)
{
	LinuxHostOptions options;
	std::string error;
	// Help stands without a game, while an empty command line is refused.
	EXPECT_TRUE(Parse({ "--help" }, options, error));
	EXPECT_TRUE(options.fHelp);
}

TEST(LinuxHostOptions, RefusesBadCommandLines)
{
	// Many cases sit just past a limit or would slip through a lenient number reader. 99999999999
	// does not fit a 32-bit int, 0x480 has a width of zero, and "3x" and "2x" have text after the
	// digits. Some readers accept "nan", "1e9" or a space before the 1, but a touch position does
	// not. Frames start at 1, so @0 fails, and a finger is one digit: #9 is taken in the next
	// test, #10 is refused here.
	const std::vector<std::vector<const char*>> cases = {
		{},
		{ "a", "b" },
		{ "--frames" },
		{ "--frames", "-1", "g" },
		{ "--frames", "3x", "g" },
		{ "--frames", "99999999999", "g" },
		{ "--size", "320", "g" },
		{ "--size", "0x480", "g" },
		{ "--size", "320x", "g" },
		{ "--size", "100000x10", "g" },
		{ "--suspend-at", "0", "g" },
		{ "--resume-at", "x", "g" },
		{ "--key", "space", "g" },
		{ "--key", "@3", "g" },
		{ "--key", "space@0", "g" },
		{ "--screenshot", "", "g" },
		{ "--fullscreen", "g" },
		{ "--touch", "began:1,2", "g" },
		{ "--touch", "tapped:1,2@3", "g" },
		{ "--touch", "stationary:1,2@3", "g" },
		{ "--touch", "began:1@3", "g" },
		{ "--touch", "began:1,@3", "g" },
		{ "--touch", "began:1,2x@3", "g" },
		{ "--touch", "began: 1,2@3", "g" },
		{ "--touch", "began:nan,2@3", "g" },
		{ "--touch", "began:1e9,2@3", "g" },
		{ "--touch", "began:1,2@0", "g" },
		{ "--touch", "began:1,2#@3", "g" },
		{ "--touch", "began:1,2#10@3", "g" },
		{ "--touch", "began:1,2#-1@3", "g" },
		{ "--touch", "began1,2@3", "g" },
	};
	for (const auto& args : cases)
	{
		LinuxHostOptions options;
		std::string error;
		// The arguments joined again, so that a failure names its case.
		std::string line;
		for (const char* arg : args) { line += std::string(arg) + " "; }
		EXPECT_FALSE(Parse(args, options, error)) << line;
		EXPECT_FALSE(error.empty()) << line;
	}
}

TEST(LinuxHostOptions, ReadsTouchesInOrder)
{
	LinuxHostOptions options;
	std::string error;
	ASSERT_TRUE(Parse({ "--touch", "began:320,568@2", "--touch", "moved:-2.5,0.75#3@4",
						  "--touch", "ended:0,0#9@4", "--touch", "cancelled:1,1@5", "game" },
		options, error))
		<< error;

	struct Expected
	{
			int phase;
			float x;
			float y;
			int finger;
			int frame;
	};
	// A touch without # is finger 0. The two touches on frame 4 must stay in command line order,
	// finger 3 before finger 9.
	const Expected expected[] = {
		{ Kav::TouchEvent::kBegan, 320.0f, 568.0f, 0, 2 },
		{ Kav::TouchEvent::kMoved, -2.5f, 0.75f, 3, 4 },
		{ Kav::TouchEvent::kEnded, 0.0f, 0.0f, 9, 4 },
		{ Kav::TouchEvent::kCancelled, 1.0f, 1.0f, 0, 5 },
	};
	ASSERT_EQ(4u, options.fTouches.size());
	for (size_t i = 0; i < 4; i++)
	{
		const LinuxHostOptions::TouchInjection& touch = options.fTouches[i];
		EXPECT_EQ(expected[i].phase, touch.phase) << i;
		// Exact comparison works because these coordinates, such as -2.5 and 0.75, have exact
		// binary forms.
		EXPECT_EQ(expected[i].x, touch.x) << i;
		EXPECT_EQ(expected[i].y, touch.y) << i;
		EXPECT_EQ(expected[i].finger, touch.finger) << i;
		EXPECT_EQ(expected[i].frame, touch.frame) << i;
	}
	EXPECT_NE(nullptr, strstr(LinuxHostOptions::Usage(), "--touch PHASE:X,Y@K"));
}

// --key takes the key names the feed's "key" entries take, and refuses the
// others with the feed's words.
TEST(LinuxHostOptions, KeyNamesAreTheFeeds)
{
	struct Case
	{
			const char* name;
			bool isKnown;
	};
	// Case counts: "right" is known and "Right" is not.
	const Case cases[] = {
		{ "right", true },
		{ "numPad+", true },
		{ "f20", true },
		{ "leftCommand", true },
		{ "=", true },
		{ "Right", false },
		{ "Space", false },
		{ "hyper", false },
		{ "numpad1", false },
		{ "a b", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Kept in a variable because the argument list holds just a pointer into it, which has to
		// last through Parse.
		std::string key = std::string(c.name) + "@3";
		LinuxHostOptions options;
		std::string optionError;
		EXPECT_EQ(c.isKnown, Parse({ "--key", key.c_str(), "game" }, options, optionError)) << optionError;

		Kav::LinuxFeed feed;
		std::string feedError;
		// The name goes into the JSON unescaped, so a case must not contain a quote or a
		// backslash.
		std::string text = std::string("[{\"frame\": 3, \"kind\": \"key\", \"name\": \"") + c.name + "\"}]";
		EXPECT_EQ(c.isKnown, feed.Parse(text, feedError)) << feedError;
		if (c.isKnown) { continue; }
		std::string reason = std::string("unknown key name \"") + c.name + "\"";
		// The option's message is compared whole. The feed's may carry more around the shared
		// reason, so it is searched.
		EXPECT_EQ("invalid value '" + key + "' for --key: " + reason, optionError);
		EXPECT_NE(std::string::npos, feedError.find(reason)) << feedError;
	}
}
