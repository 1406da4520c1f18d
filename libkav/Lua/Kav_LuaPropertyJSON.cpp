/*
 * Formats Lua values as JSON members in a caller's fixed buffer. Append picks the form by Lua
 * type, and a table calls it again for each string or number key. The writes go through
 * AppendFormat, which cuts the text at the buffer's end and returns what was really stored, so
 * positions added up from its results stay inside the buffer.
 */
#include "Kav_LuaPropertyJSON.h"

#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaUserdataProxy.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace Kav
{

namespace
{

const int kMaxEscapedLength = 10239;

// Characters written by a bounded formatted write at position: what fits,
// never past size bytes.
int AppendFormat(char* buffer, int size, int position, const char* format, ...) KAV_PRINTF_LIKE(4, 5);
int
AppendFormat(char* buffer, int size, int position, const char* format, ...)
{
	if (!buffer || position < 0 || position >= size)
	{
		return 0;
	}
	va_list arguments;
	va_start(arguments, format);
	int n = vsnprintf(buffer + position, size - position, format, arguments);
	va_end(arguments);
	if (n < 0)
	{
		buffer[position] = '\0';
		return 0;
	}
	// vsnprintf returns the untruncated length. With size 10 and position 6, a text of 8 stores 3
	// characters and the terminator, so 3 is returned and the next position, 9, is still valid.
	return n < size - position ? n : size - position - 1;
}

int
StringToJSON(lua_State* L, int index, const char* key, char* buffer, int size, int position)
{
	size_t length = 0;
	const char* text = lua_tolstring(L, index, &length);
	char escaped[kMaxEscapedLength + 1];
	int out = 0;
	for (size_t i = 0; i < length; ++i)
	{
		char c = text[i];
		int needed = ('"' == c || '\\' == c) ? 2 : 1;
		// An escape is written whole or not at all: at out 10238 a quote needs 2 and stops the
		// copy, while a plain character would still fit.
		if (out + needed > kMaxEscapedLength)
		{
			break;
		}
		if (2 == needed)
		{
			escaped[out++] = '\\';
		}
		escaped[out++] = c;
	}
	escaped[out] = '\0';
	return AppendFormat(buffer, size, position, "\"%s\": \"%s\"", key, escaped);
}

int
TableToJSON(lua_State* L, int index, const char* key, char* buffer, int size)
{
	int length = AppendFormat(buffer, size, 0, "\"%s\": { ", key);
	int opening = length;
	bool first = true;
	lua_pushnil(L);
	// lua_next needs an absolute index because the stack grows in the loop; Append has normalized
	// it.
	while (lua_next(L, index))
	{
		int keyType = lua_type(L, -2);
		if (LUA_TSTRING == keyType || LUA_TNUMBER == keyType)
		{
			// A copy, so that converting a number key leaves lua_next's key alone.
			lua_pushvalue(L, -2);
			const char* memberKey = lua_tostring(L, -1);
			int before = length;
			if (!first)
			{
				length += AppendFormat(buffer, size, length, ", ");
			}
			// With the key's copy on top, the value is at -2. The copy stays until after the call
			// because memberKey points into it.
			int written = LuaPropertyJSON::Append(L, -2, memberKey, buffer, size, length);
			if (written > 0)
			{
				length += written;
				first = false;
			}
			else
			{
				// The member wrote nothing, for example a nested table or a function, so the
				// separator before it is taken back.
				length = before;
				buffer[length] = '\0';
			}
			lua_pop(L, 1);
		}
		lua_pop(L, 1);
	}
	// No member was written, so the opening is erased as well and an empty table counts as
	// nothing.
	if (length == opening)
	{
		buffer[0] = '\0';
		return 0;
	}
	return length + AppendFormat(buffer, size, length, " }");
}

int
UserdataToJSON(lua_State* L, int index, const char* key, char* buffer, int size)
{
	// strcmp gives 0 for a match, so this returns for a key that is none of the three.
	if (strcmp(key, "path") && strcmp(key, "fill") && strcmp(key, "stroke"))
	{
		return 0;
	}
	LuaUserdataProxy* proxy = LuaUserdataProxy::CheckProxy(L, index);
	if (!proxy || !proxy->GetAdapter())
	{
		return 0;
	}
	int top = lua_gettop(L);
	if (proxy->PushProperties(L))
	{
		AppendFormat(buffer, size, 0, "\"%s\": { %s }", key, lua_tostring(L, -1));
	}
	// Drops whatever PushProperties left, after its string has been copied into the buffer.
	lua_settop(L, top);
	return 0;
}

} // namespace

int
LuaPropertyJSON::Append(lua_State* L, int index, const char* key, char* buffer, int bufferSize, int position)
{
	if (!L || !key || !buffer || bufferSize <= 0 || position < 0 || position >= bufferSize)
	{
		return 0;
	}
	index = Lua::Normalize(L, index);
	switch (lua_type(L, index))
	{
		case LUA_TNUMBER:
			return AppendFormat(buffer, bufferSize, position, "\"%s\": %g", key, lua_tonumber(L, index));
		case LUA_TSTRING:
			// A string that reads as a number is written without quotes: "42" becomes 42.
			if (lua_isnumber(L, index))
			{
				return AppendFormat(buffer, bufferSize, position, "\"%s\": %g", key, lua_tonumber(L, index));
			}
			return StringToJSON(L, index, key, buffer, bufferSize, position);
		case LUA_TBOOLEAN:
			return AppendFormat(buffer, bufferSize, position, "\"%s\": \"%s\"", key, lua_toboolean(L, index) ? "true" : "false");
		case LUA_TTABLE:
			// TableToJSON writes from the buffer's start, so a table met as a member, at a later
			// position, is left out.
			return 0 == position ? TableToJSON(L, index, key, buffer, bufferSize) : 0;
		case LUA_TUSERDATA:
			// Only at the start: a listing written there inside a table's
			// members would overwrite them.
			return 0 == position ? UserdataToJSON(L, index, key, buffer, bufferSize) : 0;
		case LUA_TNIL:
		case LUA_TNONE:
			return AppendFormat(buffer, bufferSize, position, "\"%s\": \"nil\"", key);
		default:
			return 0;
	}
}

} // namespace Kav
