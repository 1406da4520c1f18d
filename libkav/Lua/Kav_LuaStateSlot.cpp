#include "Kav_LuaStateSlot.h"

#include "Kav_LuaContext.h"

#include "lua.h"
#include "lauxlib.h"

#include <atomic>

namespace Kav
{

namespace
{

// Numbers are handed out once per slot for the process; a state's record
// maps them to registry references as values are set.
std::atomic<int> sNextNumber(0);

} // namespace

LuaStateSlot::LuaStateSlot() :
	fNumber(sNextNumber.fetch_add(1))
{
}

bool
LuaStateSlot::Push(lua_State* L) const
{
	LuaStateRecord* record = LuaContext::GetRecord(L);
	if (!record || (size_t)fNumber >= record->fSlotRefs.size() || record->fSlotRefs[fNumber] <= 0)
	{
		return false;
	}
	lua_rawgeti(L, LUA_REGISTRYINDEX, record->fSlotRefs[fNumber]);
	return true;
}

bool
LuaStateSlot::Set(lua_State* L, int index) const
{
	LuaStateRecord* record = LuaContext::GetRecord(L);
	if (!record)
	{
		return false;
	}
	std::vector<int>& refs = record->fSlotRefs;
	if ((size_t)fNumber >= refs.size())
	{
		refs.resize((size_t)fNumber + 1, 0);
	}
	lua_pushvalue(L, index);
	if (refs[fNumber] > 0)
	{
		lua_rawseti(L, LUA_REGISTRYINDEX, refs[fNumber]);
	}
	else
	{
		refs[fNumber] = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	return true;
}

} // namespace Kav
