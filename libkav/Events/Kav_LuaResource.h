#ifndef Kav_LuaResource_H
#define Kav_LuaResource_H

#include "Kav_LuaStateHandle.h"

struct lua_State;

namespace Kav
{

class MEvent;

// A Lua listener (a function, or a table called through its field named after
// the event) held by registry reference from native code, with a weak handle
// on the state: once the Lua context is gone it dispatches nothing and its
// destruction touches no Lua state.
class LuaResource
{
	public:
		// References a copy of the value at index of L, the calling state (a
		// coroutine's arguments are on its own stack); the handle is that of
		// L's context. Index -2 (LUA_NOREF) holds nothing.
		LuaResource(lua_State* L, int index);
		virtual ~LuaResource();

		LuaResource(const LuaResource&) = delete;
		LuaResource& operator=(const LuaResource&) = delete;

	public:
		lua_State* GetLuaState() const;

		// Pushes the listener and the event table; returns the number of call
		// arguments (1 or 2), 0 with nothing pushed.
		int PushListenerAndEvent(const MEvent& event) const;
		// A call status; 0 when nothing was called.
		int DispatchEvent(const MEvent& event) const;
		int DispatchEventWithResults(const MEvent& event, int nresults) const;

		// As PushListenerAndEvent without the event: the listener, or the
		// table's field eventName followed by the table as self.
		int PushListener(lua_State* L, const char* eventName) const;
		// Pushes the referenced value; false (nothing pushed) without one.
		bool PushRef(lua_State* L) const;
		// Replaces the reference number without touching the registry.
		void SetRef(int ref) { fRef = ref; }
		int GetRef() const { return fRef; }

	private:
		LuaStateHandle fHandle;
		int fRef;
};

} // namespace Kav

#endif
