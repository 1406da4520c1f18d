/*
 * Turns one Lua stack slot into a preference value: the index is checked first, then the slot's
 * own Lua type picks the constructor, and anything unstorable becomes a failed result with a
 * message.
 */
#include "Kav_PreferenceValue.h"

#include "lua.h"

#include <string>

namespace Kav
{

namespace
{

// With three values on the stack, 3 and -3 pass while 4, -4 and 0 do not.
bool
IsValidStackIndex(lua_State* L, int index)
{
	if (index > 0) { return index <= lua_gettop(L); }
	if (0 == index) { return false; }
	if (index > LUA_REGISTRYINDEX) { return -index <= lua_gettop(L); }
	// Pseudo-indices lie outside the stack, so its top cannot bound them; an unused upvalue index
	// passes here and surfaces as LUA_TNONE.
	return true;
}

} // namespace

// ----------------------------------------------------------------------------

ValueResult<PreferenceValue>
PreferenceValue::FromLuaValue(lua_State* L, int index)
{
	typedef ValueResult<PreferenceValue> Result;

	if (!L) { return Result::FailedWith("Lua state pointer is null."); }
	if (!IsValidStackIndex(L, index)) { return Result::FailedWith("Invalid Lua stack index."); }

	switch (lua_type(L, index))
	{
		case LUA_TNONE:
			return Result::FailedWith("Invalid Lua stack index.");
		case LUA_TNIL:
			return Result::FailedWith("You cannot store nil to a preference.");
		case LUA_TBOOLEAN:
			// The comparison yields a bool; the bare int would select an integer constructor.
			return Result::SucceededWith(PreferenceValue(lua_toboolean(L, index) != 0));
		case LUA_TNUMBER:
			return Result::SucceededWith(PreferenceValue((double)lua_tonumber(L, index)));
		case LUA_TSTRING:
		{
			// The explicit length keeps embedded zero bytes, and the copy outlives Lua's own
			// string.
			size_t length = 0;
			const char* bytes = lua_tolstring(L, index, &length);
			return Result::SucceededWith(PreferenceValue(SharedPtr<std::string>(new std::string(bytes, length))));
		}
		case LUA_TLIGHTUSERDATA:
		case LUA_TUSERDATA:
			return Result::FailedWith("You cannot store Lua \"user data\" to a preference.");
		case LUA_TTABLE:
			return Result::FailedWith("You cannot store a Lua table to a preference.");
		case LUA_TFUNCTION:
			return Result::FailedWith("You cannot store a Lua function to a preference.");
		case LUA_TTHREAD:
			return Result::FailedWith("You cannot store a Lua thread to a preference.");
		default:
			return Result::FailedWith("Unknown Lua value type cannot be stored to a preference.");
	}
}

} // namespace Kav
