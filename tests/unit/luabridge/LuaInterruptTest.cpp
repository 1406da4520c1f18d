// Stopping Lua code from outside: every thread running the code stops with
// "interrupted!" naming where the loop was, also code that catches the error
// and loops on; once the stop ends, code runs as usual.
#include "Kav_Lua.h"
#include "Kav_LuaInterrupt.h"
#include "LuaBridgeTestSupport.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Kav;

namespace
{

// Asks for the stop where the code loops, as the host's signal handler does.
int
Stop(lua_State*)
{
	LuaInterrupt::StopRunningCode();
	return 0;
}

// Calls the function on a Lua thread of its own with lua_pcall, not resume,
// as native callbacks (SQLite's) do.
int
CallOnThread(lua_State* L)
{
	lua_State* thread = lua_newthread(L);
	lua_pushvalue(L, 1);
	lua_xmove(L, thread, 1);
	lua_pushboolean(L, 0 == lua_pcall(thread, 0, 0, 0));
	return 1;
}

// The engine's handler ends the stop when the error reaches it.
int
EndingHandler(lua_State*)
{
	LuaInterrupt::EndStop();
	return 1;
}

// Runs the code under the ending handler: the error message, "" when the
// code ran to its end.
std::string
RunStopped(lua_State* L, const std::string& code)
{
	lua_pushcfunction(L, EndingHandler);
	EXPECT_EQ(0, luaL_loadbuffer(L, code.data(), code.size(), "=stuck"));
	std::string message;
	if (lua_pcall(L, 0, 0, -2) != 0) { message = lua_tostring(L, -1); }
	lua_settop(L, 0);
	return message;
}

// The loop asks for the stop at its line 2 and would end (unstopped) after a
// while, so a failure shows as a loop that ran to its end.
const char kLoop[] = "local n = 0\n"
					 "while n < 3e7 do n = n + 1 if n == 1000 then stop() end end\n";

} // namespace

TEST(LuaInterrupt, StopsEveryThreadRunningTheCode)
{
	const std::string loop = std::string("local function loop()\n") + kLoop + "end\n";
	const struct
	{
			const char* name;
			std::string code;
	} kCases[] = {
		{ "the main thread", kLoop },
		{ "a coroutine", loop + "coroutine.wrap(loop)()" },
		{ "a coroutine in a coroutine", loop + "coroutine.wrap(function() coroutine.wrap(loop)() end)()" },
		{ "a coroutine whose error is caught", loop + "print(coroutine.resume(coroutine.create(loop)))" },
		{ "a loop catching the error", loop + "for i = 1, 1000 do pcall(loop) end" },
		{ "a thread called by native code", loop + "callOnThread(loop)" },
	};
	for (const auto& stuck : kCases)
	{
		BareState state;
		lua_register(state.L, "stop", Stop);
		lua_register(state.L, "callOnThread", CallOnThread);
		std::string message = RunStopped(state.L, stuck.code);
		int line = stuck.code == kLoop ? 2 : 3;
		EXPECT_EQ("stuck:" + std::to_string(line) + ": interrupted!", message) << stuck.name;
		EXPECT_FALSE(LuaInterrupt::IsStopping()) << stuck.name;

		// The hooks left behind let go at once: code runs to its end.
		EXPECT_EQ("", RunStopped(state.L, "local n = 0 while n < 1000 do n = n + 1 end")) << stuck.name;
		EXPECT_EQ("", RunStopped(state.L, "coroutine.wrap(function() for i = 1, 1000 do end end)()")) << stuck.name;
	}
}

namespace
{

std::atomic<bool> sIsLooping(false);
std::atomic<bool> sGaveUp(false);
std::atomic<bool> sIsDone(false);

int
Looping(lua_State*)
{
	sIsLooping = true;
	return 0;
}

int
GaveUp(lua_State* L)
{
	lua_pushboolean(L, sGaveUp.load());
	return 1;
}

void
OnStopSignal(int)
{
	LuaInterrupt::StopRunningCode();
}

} // namespace

// As the host does: a signal sent to the thread that runs the loop, while it
// runs. The loop gives up only after a generous time (a failure, not a hang).
TEST(LuaInterrupt, StopsFromASignalHandler)
{
	struct sigaction action, saved;
	memset(&action, 0, sizeof(action));
	action.sa_handler = OnStopSignal;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaction(SIGURG, &action, &saved);

	BareState state;
	lua_register(state.L, "looping", Looping);
	lua_register(state.L, "gaveUp", GaveUp);
	pthread_t lua = pthread_self();
	std::thread sender([lua]
		{
			while (!sIsLooping) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
			pthread_kill(lua, SIGURG);
			for (int i = 0; i < 60000 && !sIsDone; i++) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
			sGaveUp = true; });
	std::string message = RunStopped(state.L, "coroutine.wrap(function()\n"
											  "  looping()\n"
											  "  local n = 0\n"
											  "  while true do n = n + 1 if n % 1e6 == 0 and gaveUp() then break end end\n"
											  "end)()");
	sIsDone = true;
	sender.join();
	EXPECT_EQ("stuck:4: interrupted!", message);
	sigaction(SIGURG, &saved, nullptr);
}

namespace
{

void
HostHandler(int)
{
}

int
HandlerDuringCall(lua_State* L)
{
	struct sigaction action;
	sigaction(SIGINT, nullptr, &action);
	lua_pushboolean(L, action.sa_handler == &HostHandler);
	return 1;
}

} // namespace

// A host that ends its run on SIGINT keeps its handler during Lua calls.
TEST(LuaInterrupt, CallsLeaveSigintToTheHost)
{
	struct sigaction host, saved;
	memset(&host, 0, sizeof(host));
	host.sa_handler = &HostHandler;
	sigemptyset(&host.sa_mask);
	sigaction(SIGINT, &host, &saved);

	BareState state;
	Lua::SetCallInterrupts(false);
	lua_pushcfunction(state.L, HandlerDuringCall);
	EXPECT_EQ(0, Lua::DoCall(state.L, 0, 1));
	EXPECT_TRUE(lua_toboolean(state.L, -1));
	Lua::SetCallInterrupts(true);
	sigaction(SIGINT, &saved, nullptr);
}
