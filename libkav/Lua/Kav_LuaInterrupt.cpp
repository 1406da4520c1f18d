// Stops the Lua code running on a thread from outside it.
//
// State kept across calls: one process-wide flag, set from StopRunningCode
// until EndStop, and the place the stop first struck. Owner: the process;
// the run's watchdog stops code, and the Lua context (reporting the error)
// or the watchdog (the frame ended) ends the stop.
//
// Between calls: while the flag is set, the hook on every thread that was
// running Lua code raises the error at its next call, return or
// instruction, again and again, so that code catching the error (pcall) and
// looping on is stopped as well; each error names that first place. Once
// the flag is clear the hook removes itself at its next call: code that
// runs after the stop was reported runs as usual.

#include "Kav_LuaInterrupt.h"

#include "lua.h"

#include <atomic>
#include <string>

namespace Kav
{

namespace
{

std::atomic<bool> sIsStopping(false);
static_assert(ATOMIC_BOOL_LOCK_FREE == 2, "the flag is set from a signal handler");
// Where the stop first struck since it was asked for, once the hook found it.
std::atomic<bool> sIsWhereKnown(false);
std::string sWhere;

// "source:line: " of the innermost Lua function on the stack (a native
// function or a hook at its call has no line of its own), else empty.
std::string
FindWhere(lua_State* L)
{
	lua_Debug ar;
	for (int level = 0; lua_getstack(L, level, &ar); level++)
	{
		if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) { continue; }
		return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
	}
	return std::string();
}

} // namespace

void
LuaInterrupt::StopRunningCode()
{
	sIsWhereKnown.store(false);
	sIsStopping.store(true);
	lua_sethookrunning(&Hook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

bool
LuaInterrupt::IsStopping()
{
	return sIsStopping.load();
}

bool
LuaInterrupt::EndStop()
{
	return sIsStopping.exchange(false);
}

// Every error of one stop names the place it first struck: the loop that
// would not end, also when the error that reaches the engine is raised
// further out (in the thread that resumed a stopped coroutine, or after a
// pcall that caught the first one).
void
LuaInterrupt::Hook(lua_State* L, lua_Debug*)
{
	if (!IsStopping())
	{
		lua_sethook(L, nullptr, 0, 0);
		return;
	}
	if (!sIsWhereKnown.load())
	{
		sWhere = FindWhere(L);
		sIsWhereKnown.store(true);
	}
	lua_pushfstring(L, "%sinterrupted!", sWhere.c_str());
	lua_error(L);
}

} // namespace Kav
