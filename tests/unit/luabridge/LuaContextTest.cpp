/*
 * Exercises a Lua context from creation through setup and error reporting to deletion, on a test
 * platform that records alerts and answers directory paths. One fixture has no runtime and leaves
 * Initialize to its tests, because the search paths come from directories that must be set first.
 * The other passes a runtime, initializes at once and installs a Lua Runtime table, so that a
 * failed call goes through the global handler and then to the platform's alert count. Log text is
 * read by capturing stdout, and calls that end the process run in a child.
 */
#include "LuaBridgeTestSupport.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaPreloads.h"
#include "Kav_Runtime.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

using Kav::LuaContext;

namespace
{

// A context with the base libraries only, on a platform that answers paths.
class ContextFixture : public testing::Test
{
	protected:
		// The null third argument means no runtime. Initialize is not called here, so a test can
		// fill fDirectories before the paths are built from them.
		void SetUp() override
		{
			fContext = LuaContext::New(fPlatform.GetAllocator(), fPlatform, nullptr);
			ASSERT_NE(nullptr, fContext);
			L = fContext->L();
		}

		void TearDown() override
		{
			LuaContext::Delete(fContext);
		}

		void Run(const char* code)
		{
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
		}

		// mkstemp replaces the X characters in place, so path holds the real name afterwards. The
		// length comes from strlen, so contents end at their first NUL. The name is recorded for
		// removal by the destructor.
		std::string TempFile(const char* contents)
		{
			char path[] = "/tmp/luactx-XXXXXX";
			int fd = mkstemp(path);
			EXPECT_GE(fd, 0);
			EXPECT_EQ((ssize_t)strlen(contents), write(fd, contents, strlen(contents)));
			close(fd);
			fFiles.push_back(path);
			return path;
		}

		// googletest destroys the fixture after TearDown, so the files outlive the context that
		// may have read them.
		~ContextFixture()
		{
			for (const std::string& f : fFiles)
			{
				unlink(f.c_str());
			}
		}

		Kav::TestPlatform fPlatform;
		LuaContext* fContext = nullptr;
		lua_State* L = nullptr;
		std::vector<std::string> fFiles;
};

} // namespace

TEST_F(ContextFixture, AllocationKeepsShrunkBlocksInPlace)
{
	void* ud = nullptr;
	// Fetches the state's own allocator with its user data, and then calls it by Lua's contract:
	// old block, old size, new size.
	lua_Alloc allocate = lua_getallocf(L, &ud);
	void* block = allocate(ud, nullptr, 0, 128);
	ASSERT_NE(nullptr, block);
	// Lua assumes that shrinking a block cannot fail, so going from 128 to 16 bytes must give back
	// the same pointer. Growing to 4096 may move the block, hence the reassignment, and a new size
	// of 0 frees it and returns null.
	EXPECT_EQ(block, allocate(ud, block, 128, 16));
	block = allocate(ud, block, 16, 4096);
	ASSERT_NE(nullptr, block);
	EXPECT_EQ(nullptr, allocate(ud, block, 4096, 0));

	// The context and its platform are found from the state alone. A state that no context made
	// must give null.
	EXPECT_EQ(fContext, LuaContext::GetContext(L));
	EXPECT_EQ(&fPlatform, LuaContext::GetPlatform(L));
	EXPECT_FALSE(LuaContext::HasRuntime(L));
	BareState bare;
	EXPECT_EQ(nullptr, LuaContext::GetContext(bare.L));
}

TEST_F(ContextFixture, InitializeSetsPathsLibrariesAndPreloads)
{
	// These must be set before Initialize, which turns them into package.path and package.cpath.
	fPlatform.fDirectories[Kav::MPlatform::ResourceDirectory] = "/res";
	fPlatform.fDirectories[Kav::MPlatform::SystemResourceDirectory] = "/sys";
	fPlatform.fDirectories[Kav::MPlatform::PluginsDirectory] = "/plug";
	fContext->Initialize(fPlatform, nullptr);
	EXPECT_EQ(0, lua_gettop(L));
	// The owner registers the preloads with its libraries; here the test does.
	LuaContext::RegisterModuleLoaders(L, Kav::LuaPreloads::GetList(), 0);

	// Both paths put plugins first and the system directory last. The resource directory appears
	// only in package.path; package.cpath has the current directory in its place. The require
	// calls need the preloads registered just above.
	Run("assert(package.path == '/plug/?.lua;/res/?.lua;/sys/?.lua;', package.path)\n"
		"assert(package.cpath == '/plug/?.so;./?.so;/sys/?.so;', package.cpath)\n"
		"assert(type(orvanebaselib.print) == 'function')\n"
		"assert(type(package.preload['widget_tabbar']) == 'function' and type(require('physics').start) == 'function')\n"
		"assert(require('lpeg').match(require('lpeg').P('a'), 'a') == 2)\n"
		"assert(require('re').match('abc', '{[a-c]+}') == 'abc')\n"
		"assert(type(package.preload['transition-v1']) == 'function')");

	// Names are compared position by position, so adding, removing or moving a preload needs the
	// same change here.
	const char* const expected[] = { "lpeg", "re", "crypto", "sqlite3", "physics", "store", "easing", "quillset",
		"dkjson", "json", "widget", "widget_button", "widget_momentumScrolling", "widget_pickerWheel",
		"widget_progressView", "widget_scrollview", "widget_searchField", "widget_segmentedControl", "widget_slider",
		"widget_spinner", "widget_stepper", "widget_switch", "widget_tabbar", "widget_tableview", "widget_theme_android",
		"widget_theme_android_sheet", "widget_theme_ios", "widget_theme_ios_sheet", "widget_theme_ios7",
		"widget_theme_ios7_sheet", "widget_theme_android_holo_light", "widget_theme_android_holo_light_sheet",
		"widget_theme_android_holo_dark", "widget_theme_android_holo_dark_sheet", "composer", "composer_scene", "timer",
		"transition_util", "transition", "transition-v1" };
	const luaL_Reg* list = Kav::LuaPreloads::GetList();
	size_t count = 0;
	for (; list[count].func; ++count)
	{
		// Stops before expected is read past its end when the list is longer; the count check
		// after the loop catches a shorter list.
		ASSERT_LT(count, sizeof(expected) / sizeof(expected[0]));
		EXPECT_STREQ(expected[count], list[count].name);
	}
	EXPECT_EQ(sizeof(expected) / sizeof(expected[0]), count);
}

// An unset plugins directory must drop its entry from both paths rather than leave a "/?.lua" or
// "/?.so" pattern with nothing before it.
TEST_F(ContextFixture, InitializeWithoutPluginsDirectory)
{
	fPlatform.fDirectories[Kav::MPlatform::ResourceDirectory] = "/res";
	fPlatform.fDirectories[Kav::MPlatform::SystemResourceDirectory] = "/sys";
	fContext->Initialize(fPlatform, nullptr);
	Run("assert(package.path == '/res/?.lua;/sys/?.lua;', package.path)\n"
		"assert(package.cpath == './?.so;/sys/?.so;', package.cpath)");
}

TEST_F(ContextFixture, DisableParserLeavesLoadstringAndRequire)
{
	fContext->Initialize(fPlatform, nullptr);
	fContext->DisableParser();
	testing::internal::CaptureStdout();
	// load and dofile stay callable but return no values, so select('#') counts 0 and the reason
	// goes to the log. loadstring still compiles source.
	Run("assert(select('#', load('return 1')) == 0 and select('#', dofile('x')) == 0)\n"
		"assert(loadstring('return 1')() == 1 and type(require) == 'function')");
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("Error: load() is not available because the parser is not loaded"));
	EXPECT_NE(std::string::npos, log.find("Error: dofile() is not available because the parser is not loaded"));
}

TEST_F(ContextFixture, DoFileReportsFailuresAndLeavesOneErrorValue)
{
	struct Case
	{
			std::string path;
			int status;
			const char* logged;
	};
	fContext->Initialize(fPlatform, nullptr);
	const Case cases[] = {
		{ TempFile("local x = ... error('boom' .. x)"), LUA_ERRRUN, "ERROR: Runtime error" },
		{ TempFile("this is not lua"), LUA_ERRSYNTAX, "ERROR: Syntax error" },
		{ "/nonexistent/main.lua", LUA_ERRFILE, "ERROR: Generic error" },
	};
	for (const Case& c : cases)
	{
		// One argument is pushed for each case and passed as the count 1. DoFile must consume it
		// and leave just the error value, so the top is 1 even when the file cannot be opened or
		// parsed.
		lua_pushinteger(L, 1);
		testing::internal::CaptureStdout();
		EXPECT_EQ(c.status, fContext->DoFile(c.path.c_str(), 1, true)) << c.path;
		std::string log = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
		EXPECT_EQ(1, lua_gettop(L)) << c.path;
		lua_settop(L, 0);
	}

	testing::internal::CaptureStdout();
	// Runs the first file again without an argument: x is nil, so the concatenation itself raises
	// the runtime error. The traceback must be in the log and in the value left on the stack.
	EXPECT_EQ(LUA_ERRRUN, fContext->DoFile(cases[0].path.c_str(), 0, true));
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("stack traceback:")) << log;
	EXPECT_NE(nullptr, strstr(lua_tostring(L, -1), "stack traceback:"));
	lua_settop(L, 0);

	std::string ok = TempFile("return ...");
	// The chunk returns its arguments, so the 7 pushed here comes back as the result of a
	// successful call.
	lua_pushinteger(L, 7);
	EXPECT_EQ(0, fContext->DoFile(ok.c_str(), 1, false));
	EXPECT_EQ(7, lua_tointeger(L, -1));
}

TEST_F(ContextFixture, RecognisesCompiledChunks)
{
	// The escape byte at the start marks a compiled chunk. A first line that begins with "#" is
	// skipped before looking for it, so "#\x1b", which has no second line, does not count. A path
	// that cannot be opened and a null path both give false.
	EXPECT_TRUE(LuaContext::IsCompiledLuaFile(TempFile("\x1bLuaQ").c_str()));
	EXPECT_TRUE(LuaContext::IsCompiledLuaFile(TempFile("#!/usr/bin/orvane\n\x1bLuaQ").c_str()));
	EXPECT_FALSE(LuaContext::IsCompiledLuaFile(TempFile("print(1)").c_str()));
	EXPECT_FALSE(LuaContext::IsCompiledLuaFile(TempFile("#\x1b").c_str()));
	EXPECT_FALSE(LuaContext::IsCompiledLuaFile("/nonexistent"));
	EXPECT_FALSE(LuaContext::IsCompiledLuaFile(nullptr));
}

namespace
{

// Starts as true so that the test also fails if the finalizer never runs.
bool sValidDuringClose = true;

int
CheckHandleOnCollect(lua_State* L)
{
	// The handle was built in the userdata's own memory. Lua frees that memory but knows nothing
	// of C++ destructors, so the finalizer calls it by hand, after reading the validity.
	auto* handle = static_cast<Kav::LuaStateHandle*>(lua_touserdata(L, 1));
	sValidDuringClose = handle->IsValid();
	handle->~LuaStateHandle();
	return 0;
}

} // namespace

TEST(LuaContextDelete, InvalidatesHandlesBeforeClosingTheState)
{
	Kav::TestPlatform platform;
	LuaContext* context = LuaContext::New(platform.GetAllocator(), platform, nullptr);
	lua_State* L = context->L();
	// This copy lives outside the state and outlasts the context, so it must turn invalid instead
	// of keeping a pointer to a closed state.
	Kav::LuaStateHandle copy = context->GetHandle();
	EXPECT_EQ(L, copy.GetLuaState());

	// A finalizer run by lua_close asks its own copy of the handle.
	new (lua_newuserdata(L, sizeof(Kav::LuaStateHandle))) Kav::LuaStateHandle(context->GetHandle());
	lua_createtable(L, 0, 1);
	lua_pushcfunction(L, &CheckHandleOnCollect);
	lua_setfield(L, -2, "__gc");
	lua_setmetatable(L, -2);
	// The global keeps the userdata reachable, so its finalizer runs when the state closes and not
	// in an earlier collection.
	lua_setglobal(L, "holder");

	LuaContext::Delete(context);
	EXPECT_FALSE(sValidDuringClose);
	EXPECT_FALSE(copy.IsValid());
	EXPECT_EQ(nullptr, copy.GetLuaState());
}

// ----------------------------------------------------------------------------

namespace
{

// A context that reports through a runtime, with a Lua Runtime object whose
// dispatchEvent hands unhandledError to the global handler.
class RuntimeContextFixture : public testing::Test
{
	protected:
		RuntimeContextFixture() :
			fRuntime(fPlatform) {}

		void SetUp() override
		{
			fContext = LuaContext::New(fPlatform.GetAllocator(), fPlatform, &fRuntime, &fRuntime, &fRuntime);
			L = fContext->L();
			fContext->Initialize(fPlatform, nullptr);
			// The handler global is looked up when an error is dispatched, so a test can change it
			// between calls. Without one, dispatchEvent returns nothing.
			ASSERT_EQ(0, luaL_dostring(L, "Runtime = { dispatchEvent = function(self, e)\n"
										  "  events = (events or 0) + 1\n"
										  "  if handler then return handler(e) end\n"
										  "end }"));
		}

		void TearDown() override
		{
			LuaContext::Delete(fContext);
		}

		// Runs code through DoCall and returns the log.
		std::string Fail(const char* code)
		{
			testing::internal::CaptureStdout();
			luaL_loadstring(L, code);
			LuaContext::DoCall(L, 0, 0);
			// Clears whatever the call left, so the next piece of code starts on an empty stack.
			lua_settop(L, 0);
			return testing::internal::GetCapturedStdout();
		}

		// Must stay declared before fRuntime, whose constructor takes it: members are built in
		// order of declaration and destroyed in reverse.
		Kav::TestPlatform fPlatform;
		Kav::Runtime fRuntime;
		LuaContext* fContext = nullptr;
		lua_State* L = nullptr;
};

} // namespace

TEST_F(RuntimeContextFixture, UnhandledErrorListenerDecidesTheAlert)
{
	struct Case
	{
			const char* handler;
			int alerts;
	};
	// Only a result of true holds back the alert; 1, though truthy in Lua, does not. The assert
	// inside that handler checks the event's fields too: if it failed, true would not be returned
	// and the alert count would be 1 instead of 0.
	const Case cases[] = {
		{ "nil", 1 },
		{ "function(e) assert(e.errorMessage:find('boom') and e.stackTrace:find('traceback')) return true end", 0 },
		{ "function() return 1 end", 1 },
		{ "function() return false end", 1 },
	};
	for (const Case& c : cases)
	{
		fPlatform.fAlertCount = 0;
		ASSERT_EQ(0, luaL_dostring(L, (std::string("handler = ") + c.handler).c_str()));
		std::string log = Fail("error('boom')");
		EXPECT_NE(std::string::npos, log.find("ERROR: Runtime error")) << c.handler;
		EXPECT_NE(std::string::npos, log.find("boom")) << c.handler;
		EXPECT_EQ(c.alerts, fPlatform.fAlertCount) << c.handler;
		EXPECT_FALSE(fRuntime.IsHandlingError());
	}
}

TEST_F(RuntimeContextFixture, ErrorInsideTheErrorListenerIsNotHandledAgain)
{
	ASSERT_EQ(0, luaL_dostring(L, "handler = function() error('again') end"));
	// "first" goes to the handler, which raises "again". The second error is logged but not handed
	// to the handler, and the two together give one alert. The handling flag must be clear
	// afterwards, or later errors would be taken for nested ones.
	std::string log = Fail("error('first')");
	EXPECT_NE(std::string::npos, log.find("again"));
	EXPECT_NE(std::string::npos, log.find("ERROR: Preventing recursive custom error handler call!"));
	EXPECT_EQ(1, fPlatform.fAlertCount);
	EXPECT_FALSE(fRuntime.IsHandlingError());
}

TEST_F(RuntimeContextFixture, ShowRuntimeErrorsRules)
{
	// With this property set, an ordinary error gives no alert, while one whose text holds "Java
	// Stack Trace" still does, taking the count from 0 to 1.
	fRuntime.SetProperty(Kav::Runtime::kShowRuntimeErrorsGiven, true);
	Fail("error('hidden')");
	EXPECT_EQ(0, fPlatform.fAlertCount);
	Fail("error('shown\\nJava Stack Trace: x')");
	EXPECT_EQ(1, fPlatform.fAlertCount);
	fRuntime.SetProperty(Kav::Runtime::kShowRuntimeErrorsGiven, false);

	// Reported after the call, with no Lua function running: a syntax error
	// is shown, a generic error is not.
	fPlatform.fAlertCount = 0;
	testing::internal::CaptureStdout();
	// HandleError takes its message from the stack top, so each text is pushed just before its
	// call.
	lua_pushstring(L, "bad chunk");
	LuaContext::HandleError(L, "Generic error", false);
	lua_pushstring(L, "bad syntax");
	LuaContext::HandleError(L, "Syntax error", false);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, fPlatform.fAlertCount);
}

TEST_F(RuntimeContextFixture, TrappedErrorsEndTheProcessWithFailure)
{
	// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run. The
	// pattern is matched against the child's stderr.
	EXPECT_EXIT({
		lua_pushstring(L, "trapped");
		LuaContext::HandleErrorAndExit(L);
	},
		testing::ExitedWithCode(1), "trapped\nExiting Application due to trapped Lua script error.");

	// Set before the block so that the child has it when the call fails.
	fRuntime.SetProperty(Kav::Runtime::kExitOnError, true);
	// Not through Fail: the child ends inside the call, and a capture it had
	// started would leave its file behind.
	EXPECT_EXIT({
		luaL_loadstring(L, "error('fatal')");
		LuaContext::DoCall(L, 0, 0);
	},
		testing::ExitedWithCode(1), "");
}
