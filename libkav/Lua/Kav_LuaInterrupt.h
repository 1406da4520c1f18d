#ifndef Kav_LuaInterrupt_H
#define Kav_LuaInterrupt_H

struct lua_Debug;
struct lua_State;

namespace Kav
{

// Stops the Lua code running on a thread from outside it, as an interrupted
// interpreter stops: the code raises the Lua error "interrupted!" where it
// stands, which goes through the usual error path (handler, traceback,
// unhandledError).
class LuaInterrupt
{
	public:
		// On the thread running the Lua code, typically from a signal handler
		// there: it only sets the flag and the hooks (async-signal-safe). A
		// loop inside a native function that never calls back into Lua cannot
		// be stopped.
		static void StopRunningCode();
		static bool IsStopping();
		// Ends a stop: the stopped code's error reached the engine, or the
		// work it stopped is over. True when a stop was in progress.
		static bool EndStop();

	private:
		static void Hook(lua_State* L, lua_Debug* ar);
};

} // namespace Kav

#endif
