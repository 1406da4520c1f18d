/*
 * Checks what loading takes from config.lua, main.lua or an archive: frame rate, error settings,
 * content size, delegate calls, launch arguments and whether load() works. The files go into the
 * fixture's directory before Load(), which reads the config; main runs later, in the first frame
 * after BeginRunLoop(). Tests driven by a table of cases make a new runtime for each case and
 * destroy it before the next. MakeRuntime(false) is used where the Lua files are to come from an
 * archive.
 */
#include "RuntimeTestSupport.h"

#include "Kav_Archive.h"
#include "Kav_LinuxTimer.h"
#include "Kav_LuaLibPhysics.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_Scheduler.h"

using namespace RuntimeTest;
using Kav::Runtime;

namespace
{

class RuntimeLoadTest : public RuntimeFixture
{
};

TEST_F(RuntimeLoadTest, FrameRateIsSixtyOnlyWhenTheConfigSaysSixty)
{
	struct Case
	{
			const char* config;
			int fps;
	};
	// The fraction is cut off before the comparison, so 60.7 counts as 60 while 59.9 does not. Any
	// other number, a string, a missing field or a config that raises gives 30.
	const Case cases[] = {
		{ "application = { content = { fps = 60 } }", 60 },
		{ "application = { content = { fps = 60.7 } }", 60 },
		{ "application = { content = { fps = 30 } }", 30 },
		{ "application = { content = { fps = 120 } }", 30 },
		{ "application = { content = { fps = 59.9 } }", 30 },
		{ "application = { content = { fps = 'fast' } }", 30 },
		{ "application = { content = { } }", 30 },
		{ "application = { fps = 60 }", 30 },
		{ "error('broken config')", 30 },
		{ nullptr, 30 },
		// A metatable's __index answers as a field would; one that raises is
		// a config error like any other.
		{ "application = { content = setmetatable({}, { __index = { fps = 60 } }) }", 60 },
		{ "application = { content = setmetatable({ fps = 60 }, { __index = function() error('no') end }) }", 30 },
		{ "application = setmetatable({}, { __index = function() error('no') end })", 30 },
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.config ? c.config : "no config.lua");
		// The directory is shared by all cases, so the file of the case before must go; otherwise
		// the null case would still find a config.lua.
		unlink((fDirectory + "/config.lua").c_str());
		if (c.config) { WriteFile("config.lua", c.config); }
		WriteFile("main.lua", "");
		MakeRuntime();
		ASSERT_EQ(Runtime::kLoadSuccess, Load());
		fRuntime->BeginRunLoop();

		// The interval is in whole milliseconds, rounded down: 1000 / 60 gives 16 and 1000 / 30
		// gives 33.
		uint32_t interval = 60 == c.fps ? 16 : 33;
		EXPECT_EQ(c.fps, fRuntime->GetFPS());
		EXPECT_EQ(interval, fRuntime->GetFrameInterval());
		EXPECT_EQ(interval, fPlatform->GetFrameTimer()->GetInterval());
		// Physics takes its step in seconds straight from the frame rate, 1/60 or 1/30, and not
		// from the rounded interval, which would give 0.016 or 0.033.
		EXPECT_FLOAT_EQ(1.0f / c.fps, Kav::LuaLibPhysics::GetPhysicsWorld(fRuntime->GetL()).GetFrameInterval());
		fRuntime.reset();
	}
}

TEST_F(RuntimeLoadTest, ErrorSettingsComeFromApplicationAndContent)
{
	struct Case
	{
			const char* config;
			// Property bits that must all be on after loading; clear holds those that must all be
			// off.
			uint16_t set;
			uint16_t clear;
	};
	// The Given bit tells an explicit false from a missing setting: false sets Given alone, true
	// sets both bits, and a missing field sets neither. exitOnError counts only inside content,
	// showRuntimeErrors directly under application.
	const Case cases[] = {
		{ "application = { showRuntimeErrors = false }",
			Runtime::kShowRuntimeErrorsGiven, Runtime::kShowRuntimeErrors },
		{ "application = { showRuntimeErrors = true }",
			Runtime::kShowRuntimeErrorsGiven | Runtime::kShowRuntimeErrors, 0 },
		{ "application = { }",
			0, Runtime::kShowRuntimeErrorsGiven | Runtime::kShowRuntimeErrors },
		{ "application = { content = { exitOnError = true } }", Runtime::kExitOnError, 0 },
		{ "application = { exitOnError = true, content = { } }", 0, Runtime::kExitOnError },
		// A raising metamethod leaves every setting at its default, also those
		// read before it raised.
		{ "application = setmetatable({ showRuntimeErrors = true }, { __index = function() error('no') end })",
			0, Runtime::kShowRuntimeErrorsGiven | Runtime::kShowRuntimeErrors },
		{ "application = { content = setmetatable({ exitOnError = true }, { __index = function() error('no') end }) }",
			0, Runtime::kExitOnError },
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.config);
		WriteFile("config.lua", c.config);
		WriteFile("main.lua", "");
		MakeRuntime();
		ASSERT_EQ(Runtime::kLoadSuccess, Load());
		// Only the bits named in the case are compared, so other properties of the runtime may
		// have any value. A mask of 0 makes its check pass trivially.
		EXPECT_EQ(c.set, fRuntime->GetProperties() & c.set);
		EXPECT_EQ(0, fRuntime->GetProperties() & c.clear);
		fRuntime.reset();
	}
}

TEST_F(RuntimeLoadTest, HostSizeReplacesTheConfigSizeOnlyWhenBothArePositive)
{
	struct Case
	{
			const char* config;
			int width, height;
			int contentWidth, contentHeight;
	};
	// A host size of 320 by 0 is not used even in part: the config's 100 by 200 stands. With
	// neither a config nor a positive host size, the content size stays -1 by -1.
	const Case cases[] = {
		{ "application = { content = { width = 100, height = 200 } }", 320, 0, 100, 200 },
		{ "application = { content = { width = 100, height = 200 } }", -1, -1, 100, 200 },
		{ "application = { content = { width = 100, height = 200 } }", 640, 960, 640, 960 },
		{ nullptr, 640, 960, 640, 960 },
		{ nullptr, -1, -1, -1, -1 },
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.config ? c.config : "no config.lua");
		unlink((fDirectory + "/config.lua").c_str());
		if (c.config) { WriteFile("config.lua", c.config); }
		MakeRuntime();
		Runtime::LoadParameters parameters;
		parameters.width = c.width;
		parameters.height = c.height;
		ASSERT_EQ(Runtime::kLoadSuccess, Load(parameters));
		EXPECT_EQ(c.contentWidth, fDelegate.fContentWidth);
		EXPECT_EQ(c.contentHeight, fDelegate.fContentHeight);
		fRuntime.reset();
	}
}

TEST_F(RuntimeLoadTest, StartUpRunsInOrderAndClearsApplication)
{
	WriteFile("config.lua", "application = { content = { width = 320, height = 480 } }");
	// Main keeps what it sees in globals, so the test can ask later whether application was
	// already gone when main ran and what argument main was given.
	WriteFile("main.lua", "mainSawApplication = application; mainArgument = ...");
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());

	EXPECT_EQ("DidInitLuaLibraries,InitializeConfig,DidLoadConfig,DidInitDisplay", fDelegate.Calls());
	EXPECT_TRUE(fRuntime->IsProperty(Runtime::kIsLaunched));
	// Load() marks the runtime as launched but does not run main; that flag turns on in the first
	// frame below.
	EXPECT_FALSE(fRuntime->IsProperty(Runtime::kIsMainLoaded));
	EXPECT_EQ("nil", Eval("application"));
	// Start-up has to leave the Lua stack empty, as frames and Eval() go on using the same state.
	EXPECT_EQ(0, lua_gettop(fRuntime->GetL()));
	EXPECT_EQ(fPlatform->fBegins, fPlatform->fEnds);

	fRuntime->BeginRunLoop();
	Frame();
	EXPECT_TRUE(fRuntime->IsProperty(Runtime::kIsMainLoaded));
	EXPECT_EQ("nil", Eval("mainSawApplication"));
	// Without launch arguments from the host, main's argument is nil.
	EXPECT_EQ("nil", Eval("mainArgument"));
	EXPECT_EQ(1u, fRuntime->GetFrameCount());

	fRuntime.reset();
	// The delegate belongs to the fixture and not to the runtime, so its record can still be read
	// after the reset and shows WillDestroy as the last call.
	EXPECT_EQ("DidInitLuaLibraries,InitializeConfig,DidLoadConfig,DidInitDisplay,WillLoadMain,DidLoadMain,WillDestroy",
		fDelegate.Calls());
}

TEST_F(RuntimeLoadTest, ConfigWithoutContentSkipsDidLoadConfig)
{
	WriteFile("config.lua", "application = { showRuntimeErrors = true }");
	WriteFile("main.lua", "");
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	// InitializeConfig is still called, because it does not depend on a content table; only the
	// call for loaded content is left out.
	EXPECT_EQ("DidInitLuaLibraries,InitializeConfig,DidInitDisplay", fDelegate.Calls());
}

TEST_F(RuntimeLoadTest, MainReceivesTheLaunchArguments)
{
	WriteFile("main.lua", "local args = ...; launchUrl = args.url");
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());

	lua_State* L = fRuntime->GetL();
	// Passing true creates the table if there is none yet. The pushed value is the stored table
	// itself, so the url set on it here reaches main in the first frame.
	ASSERT_EQ(1, fRuntime->PushLaunchArgs(true));
	lua_pushstring(L, "orvane://start");
	lua_setfield(L, -2, "url");
	lua_pop(L, 1);

	fRuntime->BeginRunLoop();
	Frame();
	EXPECT_EQ("orvane://start", Eval("launchUrl"));

	fRuntime->ReleaseLaunchArgs();
	// Passing false creates nothing, so after the release the pushed value is nil. It still takes
	// a stack slot and must be popped.
	fRuntime->PushLaunchArgs(false);
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
}

TEST_F(RuntimeLoadTest, DisabledParserLogsAndAnswersNothing)
{
	WriteFile("main.lua", "");
	MakeRuntime();
	ASSERT_EQ(Runtime::kLoadSuccess, Load());

	testing::internal::CaptureStdout();
	// select('#', ...) counts results, so 0 shows that load() returns nothing at all, where a
	// returned nil would have counted as 1.
	std::string count = Eval("select('#', load('return 1'))");
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ("0", count);
	EXPECT_NE(std::string::npos, output.find("Error: load() is not available because the parser is not loaded"));
	// Only load() is replaced; loadstring() still compiles source text.
	EXPECT_EQ("1", Eval("loadstring('return 1')()"));
}

TEST_F(RuntimeLoadTest, KeptParserStaysAvailable)
{
	WriteFile("main.lua", "");
	MakeRuntime(true, Runtime::kKeepLuaParser);
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	// load() calls its reader again and again until it returns nil. The done flag hands out the
	// source once and then ends the chunk; without it the reader would never finish.
	EXPECT_EQ("1", Eval("(function() local done; return load(function() "
						"if not done then done = true; return 'return 1' end end)() end)()"));
}

TEST_F(RuntimeLoadTest, ArchiveProvidesConfigMainAndModules)
{
	WriteFile("config.lu", "application = { content = { fps = 60 } }");
	WriteFile("main.lu", "local m = require('greeting'); greeting = m.text");
	WriteFile("greeting.lu", "return { text = 'hello from the archive' }");
	std::string archive = fDirectory + "/resource.orvane-archive";
	std::string files[] = { fDirectory + "/config.lu", fDirectory + "/main.lu", fDirectory + "/greeting.lu" };
	// These pointers lead into the strings in files, which must stay alive and unchanged until
	// Serialize() has returned.
	const char* paths[] = { files[0].c_str(), files[1].c_str(), files[2].c_str() };
	ASSERT_TRUE(Kav::Archive::Serialize(archive.c_str(), 3, paths));
	// With the loose files deleted, the config, main and the required module can only come out of
	// the archive.
	for (const std::string& file : files) { unlink(file.c_str()); }

	MakeRuntime(false);
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	ASSERT_NE(nullptr, fRuntime->GetArchive());
	EXPECT_EQ(60, fRuntime->GetFPS());

	fRuntime->BeginRunLoop();
	Frame();
	EXPECT_EQ("hello from the archive", Eval("greeting"));
}

TEST_F(RuntimeLoadTest, ArchiveWithoutMainIsReported)
{
	WriteFile("other.lu", "x = 1");
	std::string archive = fDirectory + "/resource.orvane-archive";
	std::string file = fDirectory + "/other.lu";
	const char* paths[] = { file.c_str() };
	ASSERT_TRUE(Kav::Archive::Serialize(archive.c_str(), 1, paths));

	MakeRuntime(false);
	// A missing main does not make loading fail; it shows up as a logged error in the first frame,
	// which is why the capture starts only there.
	ASSERT_EQ(Runtime::kLoadSuccess, Load());
	fRuntime->BeginRunLoop();
	testing::internal::CaptureStdout();
	Frame();
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, output.find("ERROR: Generic error"));
	EXPECT_NE(std::string::npos, output.find("main.lu"));
}

TEST_F(RuntimeLoadTest, MissingArchiveLeavesTheRuntimeUnlaunched)
{
	MakeRuntime(false);
	fPlatform->fHidesArchive = true;
	EXPECT_EQ(Runtime::kLoadNoArchive, Load());
	EXPECT_FALSE(fRuntime->IsProperty(Runtime::kIsLaunched));
	EXPECT_EQ(nullptr, fRuntime->GetArchive());
	// Loading stops at the missing archive: the Lua libraries are set up, but no config or display
	// step follows and nothing is left in the scheduler.
	EXPECT_EQ(0, fRuntime->GetScheduler().GetCount());
	EXPECT_EQ("DidInitLuaLibraries", fDelegate.Calls());

	// Only the engine's own suspend events: no system events for an unlaunched runtime.
	ASSERT_EQ("true", Eval("(function() events = {}; "
						   "Runtime:addEventListener('system', function(e) events[#events + 1] = 'system:' .. e.type end); "
						   "Runtime:addEventListener('_internalSystem', function(e) events[#events + 1] = 'internal:' .. e.type end); "
						   "return true end)()"));
	fRuntime->BeginRunLoop();
	fRuntime->Suspend(true);
	fRuntime->Resume(true);
	EXPECT_EQ("internal:applicationSuspend,internal:applicationResume", Eval("table.concat(events, ',')"));
}

} // namespace
