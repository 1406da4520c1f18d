// The Lua side of NetworkRequestCanceller: the request id userdata that
// shares the canceller.

#include "Kav_NetworkRequestCanceller.h"

#include <new>

namespace Kav
{

typedef std::shared_ptr<NetworkRequestCanceller> CancellerPtr;

const char NetworkRequestCanceller::kMetatableName[] = "luaL_RequestCanceller";

void
NetworkRequestCanceller::Register(lua_State* L)
{
	luaL_newmetatable(L, kMetatableName);
	lua_pushcfunction(L, &Equal);
	lua_setfield(L, -2, "__eq");
	lua_pushcfunction(L, &Collect);
	lua_setfield(L, -2, "__gc");
	lua_pushvalue(L, -1);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);
}

CancellerPtr
NetworkRequestCanceller::ToCanceller(lua_State* L, int index)
{
	if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) { return nullptr; }
	luaL_getmetatable(L, kMetatableName);
	bool isCanceller = lua_rawequal(L, -1, -2) != 0;
	lua_pop(L, 2);
	return isCanceller ? *static_cast<CancellerPtr*>(lua_touserdata(L, index)) : nullptr;
}

void
NetworkRequestCanceller::Push(lua_State* L, const CancellerPtr& canceller)
{
	void* memory = lua_newuserdata(L, sizeof(CancellerPtr));
	new (memory) CancellerPtr(canceller);
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
}

int
NetworkRequestCanceller::Equal(lua_State* L)
{
	CancellerPtr a = ToCanceller(L, 1);
	CancellerPtr b = ToCanceller(L, 2);
	lua_pushboolean(L, a && a == b);
	return 1;
}

// Resets rather than destroys: a game may call __gc itself, and the
// collector's own call then finds an empty pointer (which owns nothing).
int
NetworkRequestCanceller::Collect(lua_State* L)
{
	if (ToCanceller(L, 1))
	{
		static_cast<CancellerPtr*>(lua_touserdata(L, 1))->reset();
	}
	return 0;
}

} // namespace Kav
