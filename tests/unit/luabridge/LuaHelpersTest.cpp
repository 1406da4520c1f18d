/*
 * Checks the Lua helper functions on bare states: event dispatch, protected and formatted calls,
 * table copies, references, module loaders, userdata and argument conversion. Errors that a helper
 * raises are caught through ProtectedRun and compared as text, while those it only logs are read
 * from captured stdout. Many tests also compare the stack top, often with a marker value below the
 * call, because callers rely on how many slots a helper consumes and leaves. The interrupt test
 * changes the process-wide SIGINT handler and has to put the old one back.
 */
#include "LuaBridgeTestSupport.h"

#include "Kav_Lua.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaStackGuard.h"

#include <signal.h>
#include <string.h>

using Kav::Lua;

namespace
{

// Pushes the event named by code's global "event" and references the global
// "listener", as a producer of events would.
Lua::Ref
ReferenceListener(lua_State* L)
{
	// The stack ends as it began. The reference keeps the listener reachable from then on, and the
	// caller must release it with DeleteRef.
	lua_getglobal(L, "listener");
	Lua::Ref ref = Lua::NewRef(L, -1);
	lua_pop(L, 1);
	return ref;
}

// Sets both globals from source text and dispatches inside ProtectedRun, since a bad listener or
// event raises a Lua error that would otherwise reach the panic function. Returns the raised text,
// or an empty string if nothing was raised.
std::string
DispatchError(BareState& state, const char* listener, const char* event)
{
	state.Run((std::string("listener = ") + listener + "; event = " + event).c_str());
	Lua::Ref ref = ReferenceListener(state.L);
	std::string message;
	ProtectedRun(
		state.L, [ref](lua_State* L)
		{
		// The event is pushed here and not by the caller, because a function run by lua_cpcall has
		// a stack frame of its own and cannot see the outer slots.
		lua_getglobal(L, "event");
		Lua::DispatchEvent(L, ref, 0); },
		&message);
	Lua::DeleteRef(state.L, ref);
	return message;
}

} // namespace

TEST(LuaDispatchEvent, CallsFunctionAndTableListeners)
{
	BareState state;
	state.Run(
		"calls = {}\n"
		"fn = function(e) calls[#calls + 1] = 'fn:' .. e.name end\n"
		"tbl = { touch = function(self, e) calls[#calls + 1] = (self == tbl and 'self' or 'other') .. ':' .. e.name end }\n");

	for (const char* name : { "fn", "tbl" })
	{
		lua_getglobal(state.L, name);
		Lua::Ref ref = Lua::NewRef(state.L, -1);
		lua_pop(state.L, 1);
		// NewEvent leaves the event on the stack top, where DispatchEvent looks for it and removes
		// it. The function listener gets the event alone; for the table, the event's name selects
		// the method, which gets the table as self.
		Lua::NewEvent(state.L, "touch");
		Lua::DispatchEvent(state.L, ref, 0);
		EXPECT_EQ(0, lua_gettop(state.L));
		Lua::DeleteRef(state.L, ref);
	}
	state.Run("assert(calls[1] == 'fn:touch' and calls[2] == 'self:touch', table.concat(calls, ','))");
}

TEST(LuaDispatchEvent, RaisesExactMessagesAndEndsTheCriticalSection)
{
	struct Case
	{
			const char* listener;
			const char* event;
			const char* message;
	};
	// print is a valid listener, so the last two cases fail on the event alone. A name of 7 is
	// refused although Lua would convert it, so the name must really be a string.
	const Case cases[] = {
		{ "{}", "{ name = 'touch' }", "[Lua::DispatchEvent()] ERROR: Table listener's property 'touch' is not a function.\n" },
		{ "42", "{ name = 'touch' }", "[Lua::DispatchEvent()] ERROR: Listener must be a function or a table, not a 'number'.\n" },
		{ "print", "{ name = 7 }", "[Lua::DispatchEvent()] ERROR: Attempt to dispatch malformed event. The event must have a 'name' string property.\n" },
		{ "print", "42", "[Lua::DispatchEvent()] ERROR: Attempt to dispatch malformed event. The event must have a 'name' string property.\n" },
	};
	for (const Case& c : cases)
	{
		BareState state;
		Kav::CountingSection section;
		Lua::SetCriticalSection(state.L, &section);
		EXPECT_EQ(c.message, DispatchError(state, c.listener, c.event)) << c.listener;
		// Equal counts show that a raised error does not skip End after Begin, which would leave
		// the section held.
		EXPECT_EQ(section.fBegins, section.fEnds) << c.listener;
	}
}

TEST(LuaDispatchEvent, KeepsResultsInPlaceOfTheEvent)
{
	BareState state;
	state.Run("listener = function(e) return e.name .. '!' end; failing = function() error('no') end");
	// A marker below the event: it must still be at index 1 after each dispatch, with the result
	// at index 2 where the event was.
	lua_pushinteger(state.L, 99);

	Lua::Ref ref = ReferenceListener(state.L);
	Lua::NewEvent(state.L, "tap");
	Lua::DispatchEvent(state.L, ref, 1);
	ASSERT_EQ(2, lua_gettop(state.L));
	EXPECT_STREQ("tap!", lua_tostring(state.L, 2));
	EXPECT_EQ(99, lua_tointeger(state.L, 1));
	lua_settop(state.L, 1);
	Lua::DeleteRef(state.L, ref);

	// A failing listener leaves nil where its result would be.
	lua_getglobal(state.L, "failing");
	ref = Lua::NewRef(state.L, -1);
	lua_pop(state.L, 1);
	Lua::NewEvent(state.L, "tap");
	testing::internal::CaptureStdout();
	// The error goes to the log, and nil fills the requested slot, so a caller can pop one value
	// whether or not the listener failed.
	Lua::DispatchEvent(state.L, ref, 1);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(2, lua_gettop(state.L));
	EXPECT_TRUE(lua_isnil(state.L, 2));
	EXPECT_EQ(99, lua_tointeger(state.L, 1));
	Lua::DeleteRef(state.L, ref);
}

TEST(LuaDispatchRuntimeEvent, WithoutRuntimeLogsAndLeavesTheAskedNils)
{
	for (int nresults : { 0, 1, 3 })
	{
		BareState state;
		Kav::CountingSection section;
		Lua::SetCriticalSection(state.L, &section);
		lua_pushboolean(state.L, 1);
		Lua::NewEvent(state.L, "system");

		testing::internal::CaptureStdout();
		Lua::DispatchRuntimeEvent(state.L, nresults);
		std::string log = testing::internal::GetCapturedStdout();

		EXPECT_NE(std::string::npos, log.find("[Lua::DispatchRuntimeEvent()] ERROR: 'Runtime' is not valid."));
		// The boolean stays at index 1 and the event is replaced by nresults nils. For 3 results
		// the top is 4, with nil at indices 2 to 4.
		ASSERT_EQ(1 + nresults, lua_gettop(state.L));
		for (int i = 2; i <= 1 + nresults; ++i)
		{
			EXPECT_TRUE(lua_isnil(state.L, i));
		}
		// The section is entered and left exactly once, even though there is no Runtime to call.
		EXPECT_EQ(1, section.fBegins);
		EXPECT_EQ(1, section.fEnds);
	}
}

TEST(LuaDispatchRuntimeEvent, CallsRuntimeDispatchEventWithSelf)
{
	BareState state;
	// Returns the name only when self is the Runtime table. Otherwise it returns false, for which
	// lua_tostring gives null and the comparison fails.
	state.Run("Runtime = { dispatchEvent = function(self, e) return self == Runtime and e.name end }");
	Lua::NewEvent(state.L, "system");
	Lua::DispatchRuntimeEvent(state.L, 1);
	ASSERT_EQ(1, lua_gettop(state.L));
	EXPECT_STREQ("system", lua_tostring(state.L, 1));
}

TEST(LuaDoCall, ReturnsTheStatusAndLeavesNothingOfTheError)
{
	BareState state;
	lua_pushinteger(state.L, 5);

	// The failed call must remove both the function and the error value, leaving just the 5 pushed
	// above.
	luaL_loadstring(state.L, "error('x')");
	testing::internal::CaptureStdout();
	EXPECT_EQ(LUA_ERRRUN, Lua::DoCall(state.L, 0, 0));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, lua_gettop(state.L));

	// Here the error value is nil, so there is no text to report. The call must still return a
	// failure status and restore the stack.
	luaL_loadstring(state.L, "error(nil)");
	testing::internal::CaptureStdout();
	EXPECT_NE(0, Lua::DoCall(state.L, 0, 0));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, lua_gettop(state.L));

	luaL_loadstring(state.L, "local a, b = ... return a + b");
	lua_pushinteger(state.L, 2);
	lua_pushinteger(state.L, 3);
	EXPECT_EQ(0, Lua::DoCall(state.L, 2, 1));
	EXPECT_EQ(5, lua_tointeger(state.L, -1));
}

namespace
{

// Counts interrupts that reach the host's handler; it must stay 0 while a protected call has its
// own installed.
int sHostInterrupts = 0;
void
HostHandler(int)
{
	++sHostInterrupts;
}

void (*CurrentHandler())(int)
{
	// A null new action makes sigaction only read the current one, so asking changes nothing.
	struct sigaction action;
	sigaction(SIGINT, NULL, &action);
	return action.sa_handler;
}

int
RaiseInterrupt(lua_State* L)
{
	// raise returns only after the handler has run, so the interrupt is already noted when the
	// script goes on to its loop.
	raise(SIGINT);
	return 0;
}

// Runs a nested protected call, then reports whether the interrupt handler
// was still the one the outer call installed.
int
NestedCall(lua_State* L)
{
	void (*outer)(int) = CurrentHandler();
	lua_pushcfunction(L, [](lua_State*) -> int
		{ return 0; });
	Lua::DoCall(L, 0, 0);
	// The second condition proves that the outer call had replaced the host's handler; without it,
	// two equal host handlers would pass as well.
	lua_pushboolean(L, outer == CurrentHandler() && outer != &HostHandler);
	return 1;
}

} // namespace

TEST(LuaDoCall, InterruptStopsTheCallAndRestoresTheHostHandler)
{
	BareState state;
	struct sigaction host, saved;
	memset(&host, 0, sizeof(host));
	host.sa_handler = &HostHandler;
	sigaction(SIGINT, &host, &saved);

	lua_register(state.L, "raiseInterrupt", &RaiseInterrupt);
	lua_register(state.L, "nestedCall", &NestedCall);
	// The loop has no exit of its own, so an interrupt that fails to stop it hangs the test
	// instead of failing it. ok is a global set before the interrupt, so it outlives the error and
	// can be checked afterwards.
	luaL_loadstring(state.L, "ok = nestedCall(); raiseInterrupt(); while true do end");
	testing::internal::CaptureStdout();
	EXPECT_EQ(LUA_ERRRUN, Lua::DoCall(state.L, 0, 0));
	std::string log = testing::internal::GetCapturedStdout();

	EXPECT_NE(std::string::npos, log.find("interrupted!"));
	EXPECT_EQ(&HostHandler, CurrentHandler());
	EXPECT_EQ(0, sHostInterrupts);
	state.Run("assert(ok == true)");
	// Signal handlers belong to the whole process, so the one found at the start is put back for
	// the tests that follow.
	sigaction(SIGINT, &saved, NULL);
}

namespace
{

// Packs variadic arguments into the va_list that VCall expects. That list carries no types, so the
// format letters must match what is passed.
int
CallV(lua_State* L, const char* methodName, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int result = Lua::VCall(L, format, arguments, methodName);
	va_end(arguments);
	return result;
}

} // namespace

TEST(LuaVCall, PushesFormattedArgumentsAndAsksForResults)
{
	BareState state;
	state.Run("function f(s, d, b) return s .. d .. tostring(b) end\n"
			  "obj = { m = function(self, x) return self == obj and x * 2 end }");

	lua_getglobal(state.L, "f");
	// Letters before ">" describe arguments and those after it ask for results, whose count is
	// returned. The b argument 1 arrives as true, so f joins "n", 7 and "true". The result stays a
	// string although "b" was asked for.
	EXPECT_EQ(1, CallV(state.L, nullptr, "sdb>b", "n", 7, 1));
	EXPECT_STREQ("n7true", lua_tostring(state.L, -1));
	lua_settop(state.L, 0);

	lua_getglobal(state.L, "obj");
	// With a method name, the function is looked up in the object on the stack, which is passed as
	// self before the formatted arguments: 21 * 2 gives 42.
	EXPECT_EQ(1, CallV(state.L, "m", "d>d", 21));
	EXPECT_EQ(42, lua_tointeger(state.L, -1));
	lua_settop(state.L, 0);

	lua_getglobal(state.L, "obj");
	testing::internal::CaptureStdout();
	// A missing method is logged and gives 0 results, and one value is left on the stack.
	EXPECT_EQ(0, CallV(state.L, "missing", "d", 1));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("No method with that name"));
	EXPECT_EQ(1, lua_gettop(state.L));
}

TEST(LuaCopyTable, CopiesPlainDataBetweenStates)
{
	BareState src, dst;
	src.Run("t = { 1, 'a', { x = true }, [2.5] = 'k' }");
	lua_getglobal(src.L, "t");
	// The index refers to the source stack, where the table stays. The copy is pushed on the
	// destination, and lua_setglobal takes it from there. The 2.5 key checks that fractional
	// number keys keep their value.
	Lua::CopyTable(dst.L, src.L, -1);
	lua_setglobal(dst.L, "t");
	dst.Run("assert(t[1] == 1 and t[2] == 'a' and t[3].x == true and t[2.5] == 'k')");
	EXPECT_EQ(1, lua_gettop(src.L));
}

TEST(LuaCopyTable, SkipsUnsupportedPairsAndRefusesCycles)
{
	BareState src, dst;
	// Only a, b and nested should survive, hence the count of 3. f has a function as value, print
	// is a function as key, and co is a thread. self, back and again point to a table still being
	// copied, so following them would never end.
	src.Run("t = { f = print, [print] = 1, co = coroutine.create(function() end), a = 1, b = 'b', nested = { c = 3 } }\n"
			"t.self = t; t.nested.back = t; t.nested.again = t.nested");
	lua_getglobal(src.L, "t");
	Lua::CopyTable(dst.L, src.L, 1);
	lua_setglobal(dst.L, "t");
	dst.Run("local n = 0 for k, v in pairs(t) do n = n + 1 end\n"
			"assert(n == 3, n)\n"
			"assert(t.a == 1 and t.b == 'b' and t.nested.c == 3)\n"
			"assert(t.self == nil and t.nested.back == nil and t.nested.again == nil)");
	EXPECT_EQ(0, lua_gettop(dst.L));
	EXPECT_EQ(1, lua_gettop(src.L));
}

TEST(LuaHelpers, ReferencesIndicesAndCachedFunctions)
{
	BareState state;
	lua_pushinteger(state.L, 1);
	lua_pushinteger(state.L, 2);
	lua_pushinteger(state.L, 3);
	// With three values, -1 becomes 3, while positive indices stay as they are. The registry index
	// is negative too but is a pseudo-index, so it must not be counted from the top.
	EXPECT_EQ(3, Lua::Normalize(state.L, -1));
	EXPECT_EQ(1, Lua::Normalize(state.L, 1));
	EXPECT_EQ(LUA_REGISTRYINDEX, Lua::Normalize(state.L, LUA_REGISTRYINDEX));

	// Refers to the value 2 without popping it, so -2 is still that value and -1 is 3. A null
	// reference is not equal to the value it is compared with.
	Lua::Ref ref = Lua::NewRef(state.L, 2);
	EXPECT_TRUE(Lua::EqualRef(state.L, ref, -2));
	EXPECT_FALSE(Lua::EqualRef(state.L, ref, -1));
	EXPECT_FALSE(Lua::EqualRef(state.L, nullptr, -1));
	Lua::DeleteRef(state.L, ref);

	// A nil value still yields a reference object, which holds LUA_REFNIL and has to be deleted
	// like the others.
	lua_pushnil(state.L);
	ref = Lua::NewRef(state.L, -1);
	EXPECT_EQ(LUA_REFNIL, ref->fRef);
	Lua::DeleteRef(state.L, ref);
	lua_settop(state.L, 0);

	// A plain lua_pushcfunction makes a new closure each time in Lua 5.1, and two of those are not
	// raw-equal. The cached push must give the same one twice.
	Lua::PushCachedCFunction(state.L, &RaiseInterrupt);
	Lua::PushCachedCFunction(state.L, &RaiseInterrupt);
	EXPECT_TRUE(lua_rawequal(state.L, 1, 2));
}

TEST(LuaHelpers, StackGuardReportsImbalance)
{
	BareState state;
	testing::internal::CaptureStdout();
	{
		// The guard compares tops when it is destroyed, hence the inner scopes. This one starts at
		// 0 and ends at 1, which is reported. The nil stays, so the second guard starts at 1,
		// allows one more value and ends at the expected 2 without a message.
		Kav::LuaStackGuard guard(state.L, "WillLoadMain()");
		lua_pushnil(state.L);
	}
	{
		Kav::LuaStackGuard guard(state.L, nullptr, 1);
		lua_pushnil(state.L);
	}
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("ERROR: WillLoadMain() Unbalanced Lua stack: expectedTop(0) != newTop(1)"));
	EXPECT_EQ(std::string::npos, log.find("expectedTop(2)"));
}

namespace
{

int
LoadGreeting(lua_State* L)
{
	return luaL_loadstring(L, "local name = ... return { name = name, up = upvalueSeen }");
}

int
OpenGreeting(lua_State* L)
{
	// OpenModule runs the chunk that the loader leaves on the stack, passing on the arguments from
	// require. The module name comes first, so the chunk's name is 'greeting'.
	return Lua::OpenModule(L, &LoadGreeting);
}

int
OpenWithUpvalue(lua_State* L)
{
	lua_newtable(L);
	// Reads the first upvalue of the running closure, so this opener must be registered with at
	// least one upvalue.
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_setfield(L, -2, "up");
	return 1;
}

} // namespace

TEST(LuaModules, PreloadLoadersRunChunksWithTheRequireArguments)
{
	BareState state;
	Lua::RegisterModuleLoader(state.L, "greeting", &OpenGreeting, 0);
	// The value becomes the upvalue of both openers, and registering them pops it, so the top is 0
	// afterwards.
	lua_pushstring(state.L, "shared");
	const luaL_Reg list[] = { { "one", &OpenWithUpvalue }, { "two", &OpenWithUpvalue }, { nullptr, nullptr } };
	Lua::RegisterModuleLoaders(state.L, list, 1);
	EXPECT_EQ(0, lua_gettop(state.L));

	state.Run("assert(require('greeting').name == 'greeting')\n"
			  "assert(require('one').up == 'shared' and require('two').up == 'shared')");

	EXPECT_TRUE(Lua::PushModule(state.L, "greeting"));
	EXPECT_EQ(1, lua_gettop(state.L));
	testing::internal::CaptureStdout();
	// A module that cannot be found gives false and adds nothing, so the top stays at 1 with the
	// module pushed before.
	EXPECT_FALSE(Lua::PushModule(state.L, "no.such.module"));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, lua_gettop(state.L));
}

TEST(LuaModules, InsertPackageLoaderPutsTheSearcherFirst)
{
	BareState state;
	// Static so that the lambda can use its address without capturing; a capturing lambda could
	// not be converted to a lua_CFunction.
	static int sMarker;
	Lua::InsertPackageLoader(
		state.L, [](lua_State* L) -> int
		{
		lua_pushboolean(L, lua_touserdata(L, lua_upvalueindex(1)) == &sMarker);
		return 1; },
		1, &sMarker);
	EXPECT_EQ(0, lua_gettop(state.L));
	// Lua 5.1 starts with four package loaders, so inserting one makes five. The call returns true
	// only if the pointer given above arrived as upvalue 1.
	state.Run("assert(package.loaders[1]('x') == true and #package.loaders == 5)");
}

TEST(LuaUserdata, PointerUserdataAndContext)
{
	BareState state;
	int object = 0;
	// CheckUserdata recognises an object by this type name, so the metatable is registered before
	// the object is pushed. The method list is just its null terminator.
	Lua::InitializeMetatable(state.L, "Thing", (const luaL_Reg[]){ { nullptr, nullptr } });
	Lua::PushUserdata(state.L, &object, "Thing");
	EXPECT_EQ(&object, Lua::ToUserdata(state.L, -1));
	EXPECT_EQ(&object, Lua::CheckUserdata(state.L, -1, "Thing"));
	lua_pushinteger(state.L, 3);
	EXPECT_EQ(nullptr, Lua::ToUserdata(state.L, -1));
	std::string message;
	// For a number ToUserdata gives null, but CheckUserdata raises an error, so it needs a
	// protected call.
	EXPECT_NE(0, ProtectedRun(
					 state.L, [](lua_State* L)
					 {
		lua_pushinteger(L, 3);
		Lua::CheckUserdata(L, -1, "Thing"); },
					 &message));
	EXPECT_NE(std::string::npos, message.find("Thing expected"));

	EXPECT_EQ(nullptr, Lua::GetContext(state.L));
	Lua::InitializeContext(state.L, &object, nullptr);
	EXPECT_EQ(&object, Lua::GetContext(state.L));
	// A second call replaces the stored context, so GetContext now gives the new pointer.
	Lua::InitializeContext(state.L, &message, "Thing");
	EXPECT_EQ(&message, Lua::GetContext(state.L));
}

TEST(LuaArguments, PathForFileArgsReadsTheDirectoryConstant)
{
	struct Case
	{
			int offset;
			int directory;
	};
	// A directory constant is an address, and its distance from the base is the directory number:
	// offset 11 gives directory 11. Offsets 40 and -1 are outside the accepted range and give 0.
	const Case cases[] = { { 11, 11 }, { 1, 1 }, { 40, 0 }, { -1, 0 } };
	BareState state;
	Kav::TestPlatform platform;
	const char* base = Kav::LuaLibSystem::DirectoryConstantBase();
	for (const Case& c : cases)
	{
		lua_settop(state.L, 0);
		lua_pushstring(state.L, "a.txt");
		lua_pushlightuserdata(state.L, const_cast<char*>(base) + c.offset);
		Kav::String path(platform.GetAllocator());
		// The result is the index of the next unread argument: the name at 1 and the constant at 2
		// make it 3, even when the constant is out of range.
		EXPECT_EQ(3, Kav_LuaPathForFileArgs(state.L, platform, 1, path)) << c.offset;
		EXPECT_EQ(c.directory, platform.fLastDirectory) << c.offset;
	}
	lua_settop(state.L, 0);
	lua_pushstring(state.L, "a.txt");
	lua_pushinteger(state.L, 5);
	Kav::String path(platform.GetAllocator());
	// The integer is not a directory constant, so it is left for the caller: the result is 2 and
	// directory 0 is used.
	EXPECT_EQ(2, Kav_LuaPathForFileArgs(state.L, platform, 1, path));
	EXPECT_EQ(0, platform.fLastDirectory);

	// A name holding a NUL has no path, and the platform never sees its start.
	lua_settop(state.L, 0);
	// The explicit length of 7 covers five characters, the NUL and "b"; lua_pushstring would stop
	// at the NUL.
	lua_pushlstring(state.L, "a.txt\0b", 7);
	// A value that the calls above do not produce, so finding it unchanged shows that the platform
	// was not asked.
	platform.fLastDirectory = -1;
	testing::internal::CaptureStdout();
	EXPECT_EQ(2, Kav_LuaPathForFileArgs(state.L, platform, 1, path));
	std::string warning = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(path.IsEmpty());
	EXPECT_EQ(-1, platform.fLastDirectory);
	EXPECT_NE(std::string::npos, warning.find("holds a NUL character")) << warning;
}

// Every reader of integers shares these edges: truncation toward zero, and
// the number whose integer part just leaves the int range.
TEST(LuaToInt, TruncatesAndGivesTheFallbackOutsideTheRange)
{
	const double kNaN = 0.0 / 0.0;
	// expected belongs to ToInt and clamped to ToClampedInt, which takes no fallback. 2147483647.5
	// truncates to the largest int and fits, while 2147483648.0 gives the fallback -1 or clamps to
	// 2147483647. NaN clamps to 0. The smallest int is written as -2147483647 - 1 because
	// 2147483648 does not fit an int before the minus sign applies.
	struct
	{
			double value;
			int fallback;
			int expected;
			int clamped;
	} kCases[] = {
		{ 2.9, -1, 2, 2 },
		{ -2.9, -1, -2, -2 },
		{ 2147483647.0, -1, 2147483647, 2147483647 },
		{ 2147483647.5, -1, 2147483647, 2147483647 },
		{ 2147483648.0, -1, -1, 2147483647 },
		{ -2147483648.5, -1, -2147483647 - 1, -2147483647 - 1 },
		{ -2147483649.0, 7, 7, -2147483647 - 1 },
		{ 1e300, 7, 7, 2147483647 },
		{ -1e300, 7, 7, -2147483647 - 1 },
		{ kNaN, 7, 7, 0 },
	};
	for (const auto& c : kCases)
	{
		EXPECT_EQ(c.expected, Lua::ToInt(c.value, c.fallback)) << c.value;
		EXPECT_EQ(c.clamped, Lua::ToClampedInt(c.value)) << c.value;
	}
}
