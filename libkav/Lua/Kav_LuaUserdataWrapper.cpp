/*
 * Keeps one collectable Lua userdata per native object, found again through a registry table keyed
 * by the wrapper's address. The table's values are weak, so an entry does not keep its userdata
 * alive; the destructor takes the entry out while the state still exists.
 */
#include "Kav_LuaUserdataWrapper.h"

#include "Kav_Lua.h"

namespace Kav
{

namespace
{

const char kWeakTableKey[] = "userdataWrapper";

} // namespace

LuaUserdataWrapper::LuaUserdataWrapper() :
	fObject(NULL)
{
}

LuaUserdataWrapper::LuaUserdataWrapper(const LuaStateHandle& handle, void* object, const char* metatableName) :
	fHandle(handle),
	fObject(object)
{
	lua_State* L = fHandle.GetLuaState();
	if (!L)
	{
		return;
	}
	GetWeakTable(L);
	lua_pushlightuserdata(L, this);
	Lua::PushUserdata(L, this, metatableName);
	lua_rawset(L, -3);
	lua_pop(L, 1);
}

LuaUserdataWrapper::~LuaUserdataWrapper()
{
	lua_State* L = fHandle.GetLuaState();
	if (!L)
	{
		return;
	}
	GetWeakTable(L);
	lua_pushlightuserdata(L, this);
	lua_pushnil(L);
	lua_rawset(L, -3);
	lua_pop(L, 1);
}

bool
LuaUserdataWrapper::Push(lua_State* L) const
{
	if (!L || !fHandle.IsValid())
	{
		return false;
	}
	GetWeakTable(L);
	// The address serves purely as the lookup key; the cast is there because Lua takes a non-const
	// pointer.
	lua_pushlightuserdata(L, const_cast<LuaUserdataWrapper*>(this));
	lua_rawget(L, -2);
	lua_remove(L, -2);
	return true;
}

LuaUserdataWrapper*
LuaUserdataWrapper::GetReleasedMarker()
{
	static LuaUserdataWrapper sMarker;
	return &sMarker;
}

void
LuaUserdataWrapper::GetWeakTable(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, kWeakTableKey);
	if (lua_istable(L, -1))
	{
		return;
	}
	lua_pop(L, 1);
	lua_newtable(L);
	lua_createtable(L, 0, 1);
	lua_pushstring(L, "v");
	lua_setfield(L, -2, "__mode");
	lua_setmetatable(L, -2);
	// lua_setfield pops one copy, and the other stays as the result, as on the early return above.
	lua_pushvalue(L, -1);
	lua_setfield(L, LUA_REGISTRYINDEX, kWeakTableKey);
}

} // namespace Kav
