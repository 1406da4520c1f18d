#include "Kav_LinuxAppDelegate.h"
#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxPNG.h"
#include "Kav_OrvaneAppDelegate.h"

#include "ScreenshotSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kav::LinuxAppDelegate;
using Kav::LinuxAppInfo;
using Kav::OrvaneAppDelegate;

TEST(OrvaneAppDelegate, HandlesUrlByTheSchemesPrefix)
{
	LinuxAppInfo info;
	std::string error;
	ASSERT_TRUE(info.Parse("{\"CFBundleURLTypes\": [7, {\"CFBundleURLSchemes\": \"notalist\"},"
						   " {\"CFBundleURLSchemes\": [3, \"mygame\"]}, {\"CFBundleURLSchemes\": [\"second\"]}]}",
		error))
		<< error;

	struct Case
	{
			const char* url;
			bool handled;
	};
	const Case cases[] = {
		{ "mygame://level/3", true },
		// A prefix test: one more letter in the scheme still begins with it.
		{ "mygamex://level", true },
		{ "second:x", true },
		{ "other://mygame", false },
		{ "mygam", false },
		{ nullptr, false },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.handled, OrvaneAppDelegate::HandlesUrl(info, c.url)) << (c.url ? c.url : "null");
	}

	LinuxAppInfo none;
	EXPECT_FALSE(OrvaneAppDelegate::HandlesUrl(none, "mygame://x"));
}

namespace
{

// The app before its runtime exists.
class NoRuntime : public OrvaneRuntime
{
	public:
		virtual lua_State* L() override { return nullptr; }
		virtual void* AppWindow() override { return nullptr; }
		virtual void OrvanePointToWindowPoint(float&, float&) override {}
		virtual void Suspend() override {}
		virtual void Resume() override {}
};

} // namespace

TEST(OrvaneAppDelegate, UnknownNamesGiveNoDelegate)
{
	NoRuntime runtime;
	OrvaneAppDelegate plugins(runtime, { "noSuchDelegate", "../escape", "" }, "/nonexistent");
	EXPECT_EQ(0u, plugins.Count());
	EXPECT_EQ("OrvaneDelegateCreate_plugin_recorder", OrvaneAppDelegate::EntryPointName("plugin.recorder"));
}

TEST(LinuxAppDelegate, FadeCurveEasesIn)
{
	EXPECT_DOUBLE_EQ(0.0, LinuxAppDelegate::EaseIn(-1.0));
	EXPECT_DOUBLE_EQ(1.0, LinuxAppDelegate::EaseIn(2.0));
	// Slow at first: the curve (0.42, 0, 1, 1) is at 0.315 halfway.
	EXPECT_NEAR(0.3153, LinuxAppDelegate::EaseIn(0.5), 0.001);
	double previous = 0.0;
	for (int i = 1; i <= 20; i++)
	{
		double value = LinuxAppDelegate::EaseIn(i / 20.0);
		EXPECT_GT(value, previous) << i;
		previous = value;
	}
}

namespace
{

class AppDelegateHostTest : public GameScreenshotTest
{
	protected:
		// Runs orvane on the game with the arguments; its exit status.
		int RunHost(const std::string& args)
		{
			return RunOrvane(args + " " + fGame, fOutput);
		}

		// The lines of the output that begin with one of the prefixes, in
		// order; the engine log's lines are read after the process name.
		std::vector<std::string> Lines(const std::vector<std::string>& prefixes) const
		{
			const std::string logName = "orvane: ";
			std::vector<std::string> lines;
			size_t start = 0;
			while (start < fOutput.size())
			{
				size_t end = fOutput.find('\n', start);
				if (end == std::string::npos) { end = fOutput.size(); }
				std::string line = fOutput.substr(start, end - start);
				if (line.compare(0, logName.size(), logName) == 0) { line.erase(0, logName.size()); }
				for (const std::string& prefix : prefixes)
				{
					if (line.compare(0, prefix.size(), prefix) == 0) { lines.push_back(line); }
				}
				start = end + 1;
			}
			return lines;
		}

		// Copies the test delegate plugins of those names into the game.
		void CopyPlugins(const std::vector<std::string>& names)
		{
			std::string plugins = fGame + "/orvane-plugins";
			Kav_MakeDirectory(plugins.c_str());
			for (const std::string& name : names)
			{
				std::string command = std::string("cp ") + ORVANE_BUILD_DIR + "/tests/delegate-plugins/Orvane_" + name + ".so " + plugins;
				ASSERT_EQ(0, system(command.c_str())) << command;
			}
		}

		void WriteSplash(int width, int height, uint8_t r, uint8_t g, uint8_t b)
		{
			std::vector<uint8_t> pixels((size_t)width * height * 4);
			for (size_t i = 0; i < pixels.size(); i += 4)
			{
				pixels[i] = r;
				pixels[i + 1] = g;
				pixels[i + 2] = b;
				pixels[i + 3] = 255;
			}
			std::string path = fGame + "/_OrvaneSplashScreen.png";
			ASSERT_TRUE(Kav_WritePNG(path.c_str(), width, height, pixels.data(), width * 4));
		}
};

} // namespace

// Two recorders named around a name that has no plugin: each call reaches
// both in the listed order, the URL reaches the plugins before the game (and
// not the game when one takes it), and the end reaches them before
// applicationExit.
TEST_F(AppDelegateHostTest, DelegatePluginsHearTheLifeCycleInOrder)
{
	CopyPlugins({ "recorderA", "recorderB" });
	Write("Info.json", "{\"OrvaneDelegates\": [\"recorderA\", \"missing\", \"recorderB\"],"
					   " \"CFBundleURLTypes\": [{\"CFBundleURLSchemes\": [\"mygame\"]}]}");
	Write("main.lua",
		"local args = ...\n"
		"print('lua: main ' .. args.url .. ' / ' .. args.recorderA .. ' / ' .. args.recorderB)\n"
		"Runtime:addEventListener('system', function(e) print('lua: ' .. e.type .. ' ' .. (e.url or '')) end)\n");
	Write("config.lua", "application = { content = { width = 160, height = 240 } }");
	Write("feed.json", "[{\"frame\": 5, \"kind\": \"openURL\", \"url\": \"other://x\"},"
					   " {\"frame\": 5, \"kind\": \"openURL\", \"url\": \"recorderB://mine\"}]");

	ASSERT_EQ(0, RunHost("--frames 6 --url mygame://start --suspend-at 3 --resume-at 4 --feed " + fGame + "/feed.json"))
		<< fOutput;
	const std::vector<std::string> expected = {
		"recorderA: created",
		"recorderB: created",
		"recorderA: WillLoadMain",
		"recorderB: WillLoadMain",
		"lua: main mygame://start / recorderA saw mygame://start / recorderB saw mygame://start",
		"lua: applicationStart ",
		// The content is half the screen's size: twice as many pixels.
		"recorderA: DidLoadMain, content 10,20 at window 20,40",
		"recorderB: DidLoadMain, content 10,20 at window 20,40",
		"recorderA: DidFinishLaunching mygame://start",
		"recorderB: DidFinishLaunching mygame://start",
		// The launch URL has the game's scheme: it is opened once the game runs.
		"recorderA: OpenURL mygame://start",
		"recorderB: OpenURL mygame://start",
		"lua: applicationOpen mygame://start",
		"recorderA: WillResignActive",
		"recorderB: WillResignActive",
		"lua: applicationSuspend ",
		"lua: applicationResume ",
		"recorderA: DidBecomeActive",
		"recorderB: DidBecomeActive",
		"recorderA: OpenURL other://x",
		"recorderB: OpenURL other://x",
		"lua: applicationOpen other://x",
		// A plugin that takes a URL keeps it from the game; all hear it.
		"recorderA: OpenURL recorderB://mine",
		"recorderB: OpenURL recorderB://mine",
		"recorderB: takes recorderB://mine",
		"recorderA: WillTerminate",
		"recorderB: WillTerminate",
		"lua: applicationExit ",
		"recorderA: deleted",
		"recorderB: deleted",
	};
	EXPECT_EQ(expected, Lines({ "recorder", "lua: " })) << fOutput;

	// A launch URL of another scheme is only a launch argument.
	ASSERT_EQ(0, RunHost("--frames 2 --url other://start")) << fOutput;
	EXPECT_EQ(std::string::npos, fOutput.find("applicationOpen")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("lua: main other://start")) << fOutput;
}

// Delegate plugins that fail do not end the app: one whose entry point
// throws is left out, a C++ exception from a call is reported and the app
// goes on, and a Lua error from a call is a runtime error of the game.
TEST_F(AppDelegateHostTest, FailingDelegatePluginsAreReportedAndTheAppGoesOn)
{
	CopyPlugins({ "throwsWhenMade", "throwsInCalls", "recorderA" });
	Write("Info.json", "{\"OrvaneDelegates\": [\"throwsWhenMade\", \"throwsInCalls\", \"recorderA\"]}");
	Write("main.lua",
		"local args = ...\n"
		"print('lua: main ' .. tostring(args.thrower) .. ' / ' .. args.recorderA)\n"
		"Runtime:addEventListener('system', function(e) print('lua: ' .. e.type .. ' ' .. (e.url or '')) end)\n"
		"Runtime:addEventListener('unhandledError', function(e) print('lua: unhandledError ' .. e.errorMessage) end)\n");
	Write("feed.json", "[{\"frame\": 3, \"kind\": \"openURL\", \"url\": \"other://x\"}]");

	ASSERT_EQ(0, RunHost("--frames 4 --feed " + fGame + "/feed.json")) << fOutput;
	const std::vector<std::string> expected = {
		"ERROR: the delegate plugin 'throwsWhenMade' could not be made: no licence",
		"recorderA: created",
		"ERROR: the delegate plugin 'throwsInCalls' failed in Execute: no value for the key",
		"ERROR: the delegate plugin 'throwsInCalls' failed in WillLoadMain: an unknown exception",
		"recorderA: WillLoadMain",
		"lua: main nil / recorderA saw no url",
		"lua: applicationStart ",
		"ERROR: Runtime error\rthe plugin's Lua error\rstack traceback:\r\t[C]: ?",
		"lua: unhandledError the plugin's Lua error",
		"recorderA: DidLoadMain, content 10,20 at window 10,20",
		"recorderA: DidFinishLaunching (no url)",
		"ERROR: the delegate plugin 'throwsInCalls' failed in OpenURL: cannot open other://x",
		"recorderA: OpenURL other://x",
		"lua: applicationOpen other://x",
		"ERROR: the delegate plugin 'throwsInCalls' failed in WillTerminate: a text",
		"recorderA: WillTerminate",
		"lua: applicationExit ",
		"recorderA: deleted",
	};
	EXPECT_EQ(expected, Lines({ "ERROR: ", "recorderA: ", "lua: " })) << fOutput;

	// Under exitOnError the plugin's Lua error ends the app as the game's would.
	Write("config.lua", "application = { content = { exitOnError = true } }");
	EXPECT_EQ(1, RunHost("--frames 4")) << fOutput;
	EXPECT_TRUE(Contains(fOutput, "Exiting Application due to trapped Lua script error.")) << fOutput;
}

// The splash covers the first frame over black; it fades from 2.1 s to 2.5 s
// after launch (frames 65 to 76 at 30 fps), then the game shows.
TEST_F(AppDelegateHostTest, SplashShowsOverBlackThenFades)
{
	Write("main.lua", "display.newRect(160, 240, 320, 480):setFillColor(0, 1, 0)\n");
	WriteSplash(40, 40, 255, 0, 0);

	Screenshot shot;
	Run("320x480", shot, 1);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0)) << "the image, centred";
	EXPECT_TRUE(IsColor(shot.At(135, 240), 0, 0, 0)) << "black beside it";
	EXPECT_TRUE(IsColor(shot.At(5, 5), 0, 0, 0)) << "black in the corner";

	Run("320x480", shot, 64);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0)) << "not fading yet";
	Run("320x480", shot, 71);
	Pixel fading = shot.At(160, 240);
	EXPECT_TRUE(fading.r > 20 && fading.r < 235 && fading.g == 0) << "halfway: " << fading.r << ", " << fading.g;
	EXPECT_TRUE(IsColor(shot.At(5, 5), 0, 0, 0)) << "the black stays while the image fades";
	Run("320x480", shot, 77);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 255, 0)) << "the game after the fade";

	// An image larger than the screen is fitted to it, keeping its aspect.
	WriteSplash(640, 480, 255, 0, 0);
	Run("320x480", shot, 1);
	EXPECT_TRUE(IsColor(shot.At(160, 130), 255, 0, 0)) << "inside the fitted image";
	EXPECT_TRUE(IsColor(shot.At(160, 100), 0, 0, 0)) << "black above it";
}
