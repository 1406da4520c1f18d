#ifndef Kav_LuaEventFields_H
#define Kav_LuaEventFields_H

#include "lua.h"

#include "Kav_EventNames.h"
#include "Kav_EventSources.h"

// Field writers shared by the event adapters; each sets t[key] on the table on
// the top of the stack.

namespace Kav
{

namespace EventFields
{

inline void
SetNumber(lua_State* L, const char* key, double value)
{
	lua_pushnumber(L, value);
	lua_setfield(L, -2, key);
}

inline void
SetInteger(lua_State* L, const char* key, int value)
{
	lua_pushinteger(L, value);
	lua_setfield(L, -2, key);
}

inline void
SetBoolean(lua_State* L, const char* key, bool value)
{
	lua_pushboolean(L, value);
	lua_setfield(L, -2, key);
}

// A null string leaves the field absent.
inline void
SetString(lua_State* L, const char* key, const char* value)
{
	if (!value)
	{
		return;
	}
	lua_pushstring(L, value);
	lua_setfield(L, -2, key);
}

// A null object leaves the field absent.
inline void
SetValue(lua_State* L, const char* key, const MEventValue* value)
{
	if (!value)
	{
		return;
	}
	value->PushValue(L);
	lua_setfield(L, -2, key);
}

// Colour bytes as numbers from 0 to 1.
inline void
SetColor(lua_State* L, const unsigned char* color)
{
	static const char* const kKeys[] = { "r", "g", "b", "a" };
	for (int i = 0; i < 4; ++i)
	{
		SetNumber(L, kKeys[i], color[i] / 255.0);
	}
}

} // namespace EventFields

} // namespace Kav

#endif
