#include "Kav_LinuxHost.h"

#include "HostRun.h"
#include "Kav_File.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

using Kav::LinuxHost;

namespace
{

void
WriteText(const std::string& path, const char* text)
{
	FILE* file = fopen(path.c_str(), "w");
	ASSERT_NE(nullptr, file) << path;
	fputs(text, file);
	fclose(file);
}

std::string
Quote(const std::string& text)
{
	std::string quoted = "'";
	for (char c : text)
	{
		if (c == '\'') { quoted += "'\\''"; }
		else { quoted += c; }
	}
	return quoted + "'";
}

class LinuxHostTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-host-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
		}

		void TearDown() override { Kav_DeleteDirectory(fRoot.c_str()); }

		std::string MakeGame(const char* name, const char* mainLua)
		{
			std::string dir = fRoot + "/" + name;
			Kav_MakeDirectory(dir.c_str());
			if (mainLua) { WriteText(dir + "/main.lua", mainLua); }
			return dir;
		}

		// Runs build/orvane with the arguments (each quoted); its exit status,
		// standard output and error in output.
		int Run(const std::vector<std::string>& args, std::string& output, const char* environment = "")
		{
			std::string command = environment + Quote(std::string(ORVANE_BUILD_DIR) + "/orvane");
			for (const std::string& arg : args) { command += " " + Quote(arg); }
			return RunCommand(command + " 2>&1", output);
		}

		void ExpectSameFramesOnEitherThread(const std::vector<std::string>& options, const std::string& environment);

		std::string fRoot;
};

} // namespace

TEST_F(LinuxHostTest, ExitStatuses)
{
	std::string empty = MakeGame("empty", nullptr);
	std::string exits = MakeGame("exits", "print('before exit') os.exit(7)");
	std::string runs = MakeGame("runs", "print('ran main')");
	std::string badFeed = fRoot + "/bad-feed.json";
	WriteText(badFeed, "[{\"frame\": 1, \"kind\": \"accelerometer\", \"x\": 1}]");

	struct Case
	{
			std::vector<std::string> args;
			int status;
			const char* output;
	};
	const Case cases[] = {
		{ { "--frames", "2", empty }, 2, "neither main.lua nor resource.orvane-archive" },
		{ { "--frames", "2", fRoot + "/nowhere" }, 2, "no such file or folder" },
		{ { "--frames", "x", runs }, 2, "usage: orvane" },
		{ { "--help" }, 0, "--suspend-at K" },
		// The log is flushed before the game's own exit.
		{ { "--frames", "2", exits }, 7, "before exit" },
		{ { "--frames", "2", runs }, 0, "ran main" },
		// A feed that does not hold up is a load error, before the game runs.
		{ { "--frames", "2", "--feed", badFeed, runs }, 2, "entry 1 (accelerometer): \"y\" is missing" },
		{ { "--frames", "2", "--feed", fRoot + "/none.json", runs }, 2, "none.json': no such file" },
	};
	for (const Case& c : cases)
	{
		std::string output;
		EXPECT_EQ(c.status, Run(c.args, output)) << c.args.back() << "\n"
												 << output;
		EXPECT_NE(std::string::npos, output.find(c.output)) << c.args.back() << "\n"
															<< output;
	}
}

TEST_F(LinuxHostTest, ScriptErrorAlertEndsAWindowedApp)
{
	std::string game = MakeGame("alert",
		"Runtime:addEventListener('enterFrame', function(e)"
		" print('frame ' .. e.frame) if e.frame == 2 then error('kaput') end end)");
	WriteText(game + "/config.lua", "application = { showRuntimeErrors = true }");

	// Headless the alert is a log line and frames go on; in a window the
	// game stops behind the box while the run's frames go on to their end
	// (dismissing the box ends the app: tests/window/dialogs.sh).
	std::string output;
	EXPECT_EQ(0, Run({ "--frames", "4", game }, output)) << output;
	EXPECT_NE(std::string::npos, output.find("ALERT: Runtime error: ")) << output;
	EXPECT_NE(std::string::npos, output.find("frame 4")) << output;

	// The GL stack keeps allocations of a drawn window that the leak checker
	// cannot trace (as in tests/window); the engine's are checked headless.
	EXPECT_EQ(0, Run({ "--window", "--frames", "4", game }, output, "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_VIDEODRIVER=offscreen ")) << output;
	EXPECT_NE(std::string::npos, output.find("kaput")) << output;
	EXPECT_EQ(std::string::npos, output.find("frame 3")) << output;
}

// The engine's log after the process name, one record a message; the
// game's print as it stands. Off a terminal (a log file) a runtime error and
// its traceback are one line; on a terminal the time stamp comes first and the
// message keeps its lines.
TEST_F(LinuxHostTest, EngineMessagesAreRecordsAndPrintStaysBare)
{
	std::string game = MakeGame("log", "print('printed', 1)\n"
									   "timer.performWithDelay(1, function() error('kaput') end)\n");
	std::string command = Quote(std::string(ORVANE_BUILD_DIR) + "/orvane") + " --frames 4 " + Quote(game);

	std::string output;
	ASSERT_EQ(0, RunCommand(command + " 2>/dev/null", output)) << output;
	output.insert(0, "\n");
	EXPECT_TRUE(Contains(output, "\norvane: Platform: ")) << output;
	EXPECT_TRUE(Contains(output, "\nprinted\t1\n")) << output;
	size_t error = output.find("\norvane: ERROR: Runtime error\r");
	ASSERT_NE(std::string::npos, error) << output;
	std::string record = output.substr(error + 1, output.find('\n', error + 1) - error - 1);
	EXPECT_TRUE(Contains(record, "kaput\rstack traceback:\r")) << record;
	EXPECT_TRUE(Contains(output, "\norvane: ALERT: Runtime error: ")) << output;

	ASSERT_EQ(0, RunCommandOnTerminal(command + " 2>/dev/null", output)) << output;
	const std::string stamp = "[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: orvane: ";
	EXPECT_TRUE(std::regex_search(output, std::regex("(^|\n)" + stamp + "Platform: "))) << output;
	EXPECT_TRUE(std::regex_search(output, std::regex("\nprinted\t1\r\n"))) << output;
	EXPECT_TRUE(std::regex_search(output, std::regex(stamp + "ERROR: Runtime error\r\n[^\r]*kaput\r\nstack traceback:\r\n"))) << output;
}

// A game starts in an orientation it supports, of the screen's shape when it
// supports one (as a window turned to that shape later would), else the
// first it lists; a fixed content orientation wins. The screen (the window)
// stands in the launch orientation's shape, so the letterboxed 320x480
// content fills it: its actual size is its size. Headless and in a window.
TEST_F(LinuxHostTest, LaunchOrientationFromInfoAndScreenSize)
{
	std::string game = MakeGame("launch", "print(string.format('launch %s %s content %dx%d actual %dx%d',"
										  " system.orientation, system.launchOrientation,"
										  " display.contentWidth, display.contentHeight,"
										  " display.actualContentWidth, display.actualContentHeight))");
	WriteText(game + "/config.lua", "application = { content = { width = 320, height = 480, scale = 'letterbox' } }");

	const char kLandscapes[] = "{ \"OrvaneViewSupportedInterfaceOrientations\":"
							   " [\"UIInterfaceOrientationLandscapeLeft\", \"UIInterfaceOrientationLandscapeRight\"] }";
	struct Case
	{
			const char* info;
			const char* size;
			const char* launch;
	};
	const Case cases[] = {
		{ nullptr, "320x480", "launch portrait portrait content 320x480 actual 320x480" },
		{ nullptr, "480x320", "launch landscapeRight landscapeRight content 480x320 actual 480x320" },
		{ kLandscapes, "320x480", "launch landscapeLeft landscapeLeft content 480x320 actual 480x320" },
		{ kLandscapes, "480x320", "launch landscapeRight landscapeRight content 480x320 actual 480x320" },
		{ "{ \"OrvaneViewSupportedInterfaceOrientations\": [\"UIInterfaceOrientationPortrait\"] }", "480x320",
			"launch portrait portrait content 320x480 actual 320x480" },
		{ "{ \"ContentOrientation\": \"UIInterfaceOrientationLandscapeLeft\" }", "320x480",
			"launch landscapeLeft landscapeLeft content 480x320 actual 480x320" },
		{ "{ \"ContentOrientation\": \"UIInterfaceOrientationPortrait\","
		  " \"OrvaneViewSupportedInterfaceOrientations\": [\"UIInterfaceOrientationLandscapeLeft\"] }",
			"480x320", "launch portrait portrait content 320x480 actual 320x480" },
	};
	for (const Case& c : cases)
	{
		remove((game + "/Info.json").c_str());
		if (c.info) { WriteText(game + "/Info.json", c.info); }
		bool isLandscape = strstr(c.launch, "content 480x320") != nullptr;
		std::string shown = std::string("The window is shown at ") + (isLandscape ? "480x320" : "320x480");
		std::string what = std::string(c.info ? c.info : "no Info.json") + " at " + c.size;

		std::string output;
		EXPECT_EQ(0, Run({ "--frames", "2", "--size", c.size, game }, output)) << what << "\n"
																			   << output;
		EXPECT_NE(std::string::npos, output.find(c.launch)) << what << "\n"
															<< output;
		EXPECT_EQ(0, Run({ "--window", "--frames", "2", "--size", c.size, game }, output, "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_VIDEODRIVER=offscreen "))
			<< what << "\n"
			<< output;
		EXPECT_NE(std::string::npos, output.find(c.launch)) << what << " in a window\n"
															<< output;
		EXPECT_NE(std::string::npos, output.find(shown)) << what << " in a window\n"
														 << output;
	}
}

TEST_F(LinuxHostTest, ScreenshotIsAPNGOfTheScreenSize)
{
	std::string game = MakeGame("shot", "");
	std::string png = fRoot + "/shot.png";
	std::string output;
	ASSERT_EQ(0, Run({ "--frames", "1", "--size", "64x48", "--screenshot", png, game }, output)) << output;

	FILE* file = fopen(png.c_str(), "rb");
	ASSERT_NE(nullptr, file);
	unsigned char header[24] = { 0 };
	ASSERT_EQ(sizeof(header), fread(header, 1, sizeof(header), file));
	fclose(file);
	EXPECT_EQ(0, memcmp(header, "\x89PNG\r\n\x1a\n", 8));
	// IHDR: width and height, big-endian.
	EXPECT_EQ(64, (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]);
	EXPECT_EQ(48, (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]);
}

namespace
{

std::string
ReadFile(const std::string& path)
{
	std::string bytes;
	FILE* file = fopen(path.c_str(), "rb");
	if (!file) { return bytes; }
	char buffer[4096];
	size_t count = 0;
	while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) { bytes.append(buffer, count); }
	fclose(file);
	return bytes;
}

// The window's own lines (shown, focused) come at whichever frame the X
// server's events arrive: they are the host's, not the game's.
std::string
WithoutWindowLines(const std::string& output)
{
	std::string kept;
	size_t start = 0;
	while (start < output.size())
	{
		size_t end = output.find('\n', start);
		end = end == std::string::npos ? output.size() : end + 1;
		std::string line = output.substr(start, end - start);
		if (line.find("The window ") == std::string::npos) { kept += line; }
		start = end;
	}
	return kept;
}

const char* kReplayGame =
	"local rect = display.newRect(20, 20, 16, 10)\n"
	"rect:setFillColor(1, 0, 0)\n"
	"local circle = display.newCircle(44, 24, 9)\n"
	"circle:setFillColor(0.2, 0.4, 1)\n"
	"local label = display.newText('0', 12, 40, native.systemFont, 10)\n"
	"Runtime:addEventListener('enterFrame', function(event)\n"
	"  rect.x, rect.rotation = rect.x + 3, rect.rotation + 15\n"
	"  label.text = tostring(event.frame)\n"
	"  if event.frame == 3 then circle.fill.effect = 'filter.invert' end\n"
	"  if event.frame == 5 then\n"
	"    local shot = display.capture(circle)\n"
	"    print('capture', shot and shot.width)\n"
	"    if shot then shot:removeSelf() end\n"
	"    display.colorSample(44, 24, function(e)\n"
	"      print(string.format('sample %.3f %.3f %.3f', e.r, e.g, e.b))\n"
	"    end)\n"
	"  end\n"
	"  print('frame', event.frame, system.getInfo('GL_RENDERER') ~= '' and 'renderer known' or 'no renderer')\n"
	"end)\n";

} // namespace

// Frames are replayed on a thread of the surface's own while the game goes
// on. The game must not be able to tell: the same pixels and the same output
// as replaying on the game's thread, with captures in the middle of a frame,
// an effect first drawn in a later frame and the context's answers read from
// Lua. glvnd's checking turns any GL call made without the context into an
// abort. The options and environment name the surface: headless or a window.
void
LinuxHostTest::ExpectSameFramesOnEitherThread(const std::vector<std::string>& options, const std::string& environment)
{
	std::string game = MakeGame("replay", kReplayGame);
	std::string output[2];
	std::string png[2];
	const char* threads[2] = { "ORVANE_RENDER_THREAD=0 ", "" };
	for (int i = 0; i < 2; i++)
	{
		std::string shot = fRoot + "/replay" + std::to_string(i) + ".png";
		std::vector<std::string> args = options;
		args.insert(args.end(), { "--frames", "8", "--size", "64x48", "--screenshot", shot, game });
		std::string prefix = "__GLVND_APP_ERROR_CHECKING=1 " + environment + threads[i];
		ASSERT_EQ(0, Run(args, output[i], prefix.c_str())) << output[i];
		png[i] = ReadFile(shot);
	}
	EXPECT_NE(std::string::npos, output[1].find("frame\t8\trenderer known")) << output[1];
	EXPECT_NE(std::string::npos, output[1].find("sample ")) << output[1];
	EXPECT_EQ(WithoutWindowLines(output[0]), WithoutWindowLines(output[1]));
	ASSERT_FALSE(png[0].empty());
	EXPECT_TRUE(png[0] == png[1]) << "the screenshots differ";
}

TEST_F(LinuxHostTest, ReplayThreadDrawsWhatTheGameThreadWould)
{
	ExpectSameFramesOnEitherThread({}, "");
}

// In a window the replay thread swaps the buffers too, and the screenshot is
// the frame it kept before the swap.
TEST_F(LinuxHostTest, ReplayThreadDrawsWhatTheGameThreadWouldInAWindow)
{
	VirtualDisplay display;
	if (display.Name().empty()) { GTEST_SKIP() << "Xvfb is missing or did not start"; }
	// The GL stack keeps allocations of a drawn window that the leak checker
	// cannot trace (as in tests/window).
	ExpectSameFramesOnEitherThread({ "--window" },
		"ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_VIDEODRIVER=x11 DISPLAY=" + display.Name() + " ");
}

// os.exit while the previous frame is still being replayed (its shaders still
// being compiled): the process ends with the game's status, not in the
// driver's teardown. The race is narrow, so the game runs a few times.
TEST_F(LinuxHostTest, ExitWhileAFrameIsReplayed)
{
	std::string game = MakeGame("exit",
		"for i = 1, 300 do display.newCircle((i * 7) % 320, (i * 13) % 480, 6) end\n"
		"Runtime:addEventListener('enterFrame', function(event)\n"
		"  if event.frame == 2 then os.exit(3) end\n"
		"end)\n");
	for (int run = 0; run < 8; run++)
	{
		std::string output;
		ASSERT_EQ(3, Run({ "--frames", "10", game }, output)) << "run " << run << ": " << output;
	}
}

TEST_F(LinuxHostTest, SandboxHoldsTheGamesDocuments)
{
	std::string game = MakeGame("writer",
		"local f = assert(io.open(system.pathForFile('save.txt', system.DocumentsDirectory), 'w'))"
		" f:write('saved') f:close()");
	std::string sandbox = fRoot + "/box";
	std::string output;
	ASSERT_EQ(0, Run({ "--frames", "1", "--sandbox", sandbox, game }, output)) << output;

	FILE* file = fopen((sandbox + "/Documents/save.txt").c_str(), "r");
	ASSERT_NE(nullptr, file) << output;
	char text[16] = { 0 };
	fread(text, 1, sizeof(text) - 1, file);
	fclose(file);
	EXPECT_STREQ("saved", text);
}

TEST(LinuxHostLocate, GameForms)
{
	char name[] = "/tmp/orvane-locate-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	std::string root = name;
	Kav_MakeDirectory((root + "/files").c_str());
	Kav_MakeDirectory((root + "/packed").c_str());
	WriteText(root + "/files/main.lua", "");
	WriteText(root + "/packed/resource.orvane-archive", "");
	WriteText(root + "/game.orvane-archive", "");

	LinuxHost::GameLocation location;
	std::string error;
	ASSERT_TRUE(LinuxHost::LocateGame(root + "/files", location, error));
	EXPECT_TRUE(location.useLuaFiles);
	EXPECT_EQ(root + "/files", location.resourceDirectory);

	ASSERT_TRUE(LinuxHost::LocateGame(root + "/packed/", location, error));
	EXPECT_FALSE(location.useLuaFiles);
	EXPECT_TRUE(location.archivePath.empty());
	EXPECT_EQ(root + "/packed", location.resourceDirectory);

	ASSERT_TRUE(LinuxHost::LocateGame(root + "/game.orvane-archive", location, error));
	EXPECT_FALSE(location.useLuaFiles);
	EXPECT_EQ(root + "/game.orvane-archive", location.archivePath);
	EXPECT_EQ(root, location.resourceDirectory);

	EXPECT_FALSE(LinuxHost::LocateGame(root, location, error));

	// A FIFO is no game: opening one to read would wait for a writer.
	Kav_MakeDirectory((root + "/piped").c_str());
	ASSERT_EQ(0, mkfifo((root + "/piped/main.lua").c_str(), 0600));
	ASSERT_EQ(0, mkfifo((root + "/piped/resource.orvane-archive").c_str(), 0600));
	EXPECT_FALSE(LinuxHost::LocateGame(root + "/piped", location, error));
	EXPECT_FALSE(LinuxHost::LocateGame(root + "/piped/resource.orvane-archive", location, error));
	EXPECT_NE(std::string::npos, error.find("not a regular file")) << error;
	Kav_DeleteDirectory(root.c_str());
}

TEST(LinuxHostLocate, InfoNames)
{
	EXPECT_EQ(4, LinuxHost::OrientationForName("UIInterfaceOrientationLandscapeLeft"));
	EXPECT_EQ(3, LinuxHost::OrientationForName("UIInterfaceOrientationPortraitUpsideDown"));
	EXPECT_EQ(0, LinuxHost::OrientationForName("landscapeLeft"));
	EXPECT_EQ(0, LinuxHost::OrientationForName(nullptr));
	EXPECT_EQ("com.orvane.My-Game-2", LinuxHost::DefaultAppId("/home/me/My Game+2"));
}

namespace
{

// Whether the machine has a sound card or a sound server, as the sound
// libraries look for them.
bool
HasSoundDevice()
{
	FILE* cards = fopen("/proc/asound/cards", "r");
	char line[256];
	bool hasCard = false;
	while (cards && !hasCard && fgets(line, sizeof(line), cards))
	{
		char first = line[strspn(line, " ")];
		hasCard = first >= '0' && first <= '9';
	}
	if (cards) { fclose(cards); }
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	return hasCard || (runtime && access((std::string(runtime) + "/pulse/native").c_str(), F_OK) == 0);
}

size_t
Count(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) { count++; }
	return count;
}

} // namespace

// With the machine's own sound drivers (not the null driver tests use), a
// recording without a capture device is said once in the log, and the sound
// libraries' errors stay away, whether the player opened them first or not.
TEST_F(LinuxHostTest, RecordingWithoutACaptureDeviceIsSaidOnce)
{
	const char* record = "local r = media.newRecording(system.pathForFile('a.aif', system.TemporaryDirectory))\n"
						 "r:startRecording() r:stopRecording() r:startRecording() r:stopRecording()\n"
						 "media.newRecording():startRecording()\n";
	std::string recordFirst = MakeGame("recordFirst", record);
	std::string playerFirst = MakeGame("playerFirst", (std::string("audio.setVolume(0.5)\n") + record).c_str());
	for (const std::string& game : { recordFirst, playerFirst })
	{
		std::string output;
		ASSERT_EQ(0, Run({ "--frames", "3", game }, output, "env -u ALSOFT_DRIVERS ")) << output;
		EXPECT_FALSE(Contains(output, "ALSA lib") || Contains(output, "AL lib")) << output;
		size_t said = Count(output, "orvane: no capture device: the recording is silent\n");
		EXPECT_LE(said, 1u) << output;
		if (!HasSoundDevice()) { EXPECT_EQ(1u, said) << output; }
	}
}
