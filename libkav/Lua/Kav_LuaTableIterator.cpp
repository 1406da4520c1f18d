/*
 * Steps native code through a Lua table by keeping lua_next's working pair on the Lua stack, just
 * above the height found at construction. Next leaves the key at fTop + 1 and the value at fTop +
 * 2, where the text readers look for them, and the destructor cuts the stack back.
 */
#include "Kav_LuaTableIterator.h"

#include "lua.h"

namespace Kav
{

LuaTableIterator::LuaTableIterator(lua_State* L, int index) :
	fL(L),
	fIndex(index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index),
	fTop(lua_gettop(L)),
	fHasPair(false)
{
	// The nil that starts lua_next would shift a relative index, so fIndex was made absolute
	// first: with five items, -2 becomes 5 - 2 + 1 = 4.
	lua_pushnil(L);
}

LuaTableIterator::~LuaTableIterator()
{
	lua_settop(fL, fTop);
}

bool
LuaTableIterator::Next()
{
	int keyIndex = fTop + 1;
	if (fHasPair)
	{
		// Drops the value and any text copies made since, keeping the key.
		lua_settop(fL, keyIndex);
	}
	else if (lua_gettop(fL) < keyIndex)
	{
		// The last lua_next took the key off the stack, so another call after the end stops here.
		return false;
	}
	fHasPair = (0 != lua_next(fL, fIndex));
	return fHasPair;
}

const char*
LuaTableIterator::KeyString()
{
	if (!fHasPair)
	{
		return NULL;
	}
	int keyIndex = fTop + 1;
	switch (lua_type(fL, keyIndex))
	{
		case LUA_TSTRING:
			return lua_tostring(fL, keyIndex);
		case LUA_TNUMBER:
			// Converting the key itself would break lua_next.
			lua_pushvalue(fL, keyIndex);
			return lua_tostring(fL, -1);
		default:
			return NULL;
	}
}

const char*
LuaTableIterator::ValueString()
{
	return fHasPair ? ValueString(fTop + 2) : NULL;
}

const char*
LuaTableIterator::ValueString(int index)
{
	switch (lua_type(fL, index))
	{
		case LUA_TSTRING:
		case LUA_TNUMBER:
			return lua_tostring(fL, index);
		default:
			return NULL;
	}
}

} // namespace Kav
