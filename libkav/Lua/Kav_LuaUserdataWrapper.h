#ifndef Kav_LuaUserdataWrapper_H
#define Kav_LuaUserdataWrapper_H

#include "Kav_LuaStateHandle.h"

struct lua_State;

namespace Kav
{

// Gives a native object one Lua userdata that Lua may collect: the userdata
// holds the wrapper's address and lives only in the registry's weak table
// "userdataWrapper". Clearing the public object pointer makes it inert.
class LuaUserdataWrapper
{
	public:
		LuaUserdataWrapper(const LuaStateHandle& handle, void* object, const char* metatableName);
		~LuaUserdataWrapper();

		LuaUserdataWrapper(const LuaUserdataWrapper&) = delete;
		LuaUserdataWrapper& operator=(const LuaUserdataWrapper&) = delete;

	public:
		// Pushes the userdata on L, the calling state (a coroutine has its own
		// stack), nil once Lua has collected it; false, with nothing pushed,
		// when the state is gone.
		bool Push(lua_State* L) const;

		void* GetObject() const { return fObject; }
		void SetObject(void* object) { fObject = object; }

		// A marker address that no wrapper of a live object has.
		static LuaUserdataWrapper* GetReleasedMarker();
		// Pushes the weak table, creating it on first use.
		static void GetWeakTable(lua_State* L);

	private:
		LuaUserdataWrapper();

	private:
		LuaStateHandle fHandle;
		void* fObject;
};

} // namespace Kav

#endif
