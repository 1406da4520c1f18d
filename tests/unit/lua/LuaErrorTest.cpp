// Lua errors travel as C++ exceptions: what crosses a protected call, with
// which status and error value, and what an unprotected error does.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LuaTestState.h"
#include "ldo.h"

namespace
{

int
ThrowRuntimeError(lua_State*)
{
	throw std::runtime_error("boom");
}
int
ThrowStdString(lua_State*)
{
	throw std::string("a std::string");
}
int
ThrowCString(lua_State*)
{
	throw "a C string";
}
// An int carries no text, so the call reports a fixed message and the status LUA_ERRUNKNOWN.
int
ThrowInt(lua_State*)
{
	throw 42;
}
// luaL_error adds a source position only for a Lua caller; called straight from lua_pcall, the
// message stays bare.
int
RaiseLuaError(lua_State* L)
{
	return luaL_error(L, "lua error %d", 7);
}
// Status 0 means success to the caller of lua_pcall, so a throw carrying it must not come out
// unchanged: it is reported as -1 with "unknown error".
int
ThrowSignalWithoutStatus(lua_State* L)
{
	luaD_throw(L, 0);
	return 0;
}

struct Case
{
		const char* fName;
		lua_CFunction fFunction;
		int fStatus;
		const char* fMessage;
};

const Case kCases[] = {
	{ "std::exception", ThrowRuntimeError, LUA_ERREXCEPTION, "std::runtime_error: boom" },
	{ "std::string", ThrowStdString, LUA_ERREXCEPTION, "a std::string" },
	{ "const char*", ThrowCString, LUA_ERREXCEPTION, "a C string" },
	{ "int", ThrowInt, LUA_ERRUNKNOWN, "Unknown exception" },
	{ "Lua error", RaiseLuaError, LUA_ERRRUN, "lua error 7" },
	{ "signal with status 0", ThrowSignalWithoutStatus, -1, "unknown error" },
};

TEST(LuaError, ProtectedCallTurnsEveryThrowIntoStatusAndMessage)
{
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(c.fName);
		LuaTestState L;
		lua_pushinteger(L, 1); // something below the call that must survive
		lua_pushcfunction(L, c.fFunction);
		EXPECT_EQ(c.fStatus, lua_pcall(L, 0, 0, 0));
		// The failed call replaces the function with one error value, so the stack holds the
		// integer 1 and the message.
		ASSERT_EQ(2, lua_gettop(L));
		ASSERT_TRUE(lua_isstring(L, -1));
		EXPECT_STREQ(c.fMessage, lua_tostring(L, -1));
		EXPECT_EQ(1, lua_tointeger(L, 1));
		lua_settop(L, 0);
		EXPECT_EQ("", L.Run("assert(1 + 1 == 2)")); // the state is still usable
	}
}

TEST(LuaError, LuaPcallSeesForeignExceptionsAsErrors)
{
	LuaTestState L;
	lua_register(L, "throwRuntime", ThrowRuntimeError);
	lua_register(L, "throwInt", ThrowInt);
	EXPECT_EQ("false std::runtime_error: boom",
		L.Eval("(function() local ok, e = pcall(throwRuntime) return tostring(ok) .. ' ' .. e end)()"));
	EXPECT_EQ("false Unknown exception",
		L.Eval("(function() local ok, e = pcall(throwInt) return tostring(ok) .. ' ' .. e end)()"));
	// A nested pcall catches it; the outer one sees nothing.
	EXPECT_EQ("true", L.Eval("tostring(pcall(function() pcall(throwRuntime) end))"));
}

TEST(LuaError, MessageHandlerRunsForLuaErrorsOnly)
{
	LuaTestState L;
	lua_pushcfunction(L, [](lua_State* L)
		{
        lua_pushstring(L, "handled");
        return 1; });
	lua_pushcfunction(L, RaiseLuaError);
	// The last argument is the handler's stack index, 1. The handler stays there after this call,
	// so the second call can name it too; there the exception text comes through instead of
	// "handled".
	EXPECT_EQ(LUA_ERRRUN, lua_pcall(L, 0, 0, 1));
	EXPECT_STREQ("handled", lua_tostring(L, -1));
	lua_pop(L, 1);
	lua_pushcfunction(L, ThrowRuntimeError);
	EXPECT_EQ(LUA_ERREXCEPTION, lua_pcall(L, 0, 0, 1));
	EXPECT_STREQ("std::runtime_error: boom", lua_tostring(L, -1));
}

TEST(LuaError, LuaErrorUnwindsNativeFrames)
{
	// Static, because neither the local struct nor a lambda without captures, which a
	// lua_CFunction needs, can use an automatic variable from here. The count reaches 1 only if
	// the error unwinds the C++ frame and runs the destructor.
	static int destroyed = 0;
	struct Guard
	{
			~Guard() { ++destroyed; }
	};
	LuaTestState L;
	lua_pushcfunction(L, [](lua_State* L)
		{
        Guard guard;
        return luaL_error(L, "unwound"); });
	EXPECT_EQ(LUA_ERRRUN, lua_pcall(L, 0, 0, 0));
	EXPECT_EQ(1, destroyed);
}

// Both exceptions are thrown after a yield, so they must end at the latest resume.
// coroutine.resume returns false and the message, and the coroutine is dead; wrap raises the error
// again in its caller, hence the pcall. The last sum, 1 + 2 + 3 = 6, shows that new coroutines
// still run.
TEST(LuaError, CoroutinesSurviveExceptions)
{
	LuaTestState L;
	lua_register(L, "throwRuntime", ThrowRuntimeError);
	lua_register(L, "throwInt", ThrowInt);
	EXPECT_EQ("", L.Run(R"(
        local co = coroutine.create(function(a)
            local b = coroutine.yield(a + 1)
            throwRuntime()
        end)
        local ok, v = coroutine.resume(co, 1)
        assert(ok and v == 2)
        ok, v = coroutine.resume(co, 5)
        assert(not ok and v == "std::runtime_error: boom", v)
        assert(coroutine.status(co) == "dead")
        local w = coroutine.wrap(function() coroutine.yield(1) throwInt() end)
        assert(w() == 1)
        ok, v = pcall(w)
        assert(not ok and v == "Unknown exception", v)
        local again = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)
        assert(again() + again() + again() == 6)
    )"));
}

TEST(LuaError, ResumeReportsExceptionStatus)
{
	LuaTestState L;
	// The thread stays on L's stack, which keeps it from being collected while it is in use.
	lua_State* thread = lua_newthread(L);
	lua_pushcfunction(thread, ThrowInt);
	EXPECT_EQ(LUA_ERRUNKNOWN, lua_resume(thread, 0));
	EXPECT_STREQ("Unknown exception", lua_tostring(thread, -1));

	thread = lua_newthread(L);
	lua_pushcfunction(thread, ThrowSignalWithoutStatus);
	EXPECT_EQ(-1, lua_resume(thread, 0));
	EXPECT_STREQ("unknown error", lua_tostring(thread, -1));
}

int
PanicReturns(lua_State*)
{
	return 0;
}

// Held globally so the leak checker sees the state as reachable at exit.
lua_State* gDoomed = nullptr;

TEST(LuaErrorDeathTest, UnprotectedErrorEndsTheProcess)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			gDoomed = luaL_newstate();
			lua_pushstring(gDoomed, "out of reach");
			lua_error(gDoomed);
		},
		testing::ExitedWithCode(1), "PANIC: fatal Lua error: out of reach\n");
	// A panic function that returns does not save the process: the message is still printed and
	// the exit code is 1.
	EXPECT_EXIT(
		{
			gDoomed = luaL_newstate();
			lua_atpanic(gDoomed, PanicReturns);
			luaL_error(gDoomed, "with a panic function");
		},
		testing::ExitedWithCode(1), "PANIC: fatal Lua error: with a panic function\n");
	// A table has no text to print, so a fixed phrase takes its place. The parentheses are escaped
	// because the expected output is a regular expression.
	EXPECT_EXIT(
		{
			gDoomed = luaL_newstate();
			lua_newtable(gDoomed);
			lua_error(gDoomed);
		},
		testing::ExitedWithCode(1), "PANIC: fatal Lua error: \\(error object is not a string\\)");
}

} // namespace
