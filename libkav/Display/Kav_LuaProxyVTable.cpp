// The proxy tables keep no state of an object: each is one const instance
// (Instance()) shared by every object of its kind, and what a key reads or
// writes lives in the object asked about. All a table keeps between calls is
// the hash of its keys, made on its first lookup and kept for the process.
// The tables run only on the thread that runs Lua. A getter pushes exactly
// the count it returns (0: not the table's key, nothing pushed) and a setter
// answers whether it took the key, so the proxy falls back to its own table
// otherwise; a "_properties" listing leaves one string where the base's
// listing was.

#include "Kav_LuaProxyVTable.h"

#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_String.h"

#include "lua.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace Kav
{

static const size_t kListingBufferSize = 10240;

// ----------------------------------------------------------------------------
// The "_properties" listing

static bool
ListsKey(const char* key)
{
	return !strchr(key, '#');
}

// One "key": value member; see DumpProperties. Nested tables, functions and
// userdata write nothing.
static size_t
FormatMember(lua_State* L, int index, const char* key, char* buffer, size_t size, size_t position);

static size_t
FormatString(const char* key, const char* text, char* buffer, size_t size, size_t position)
{
	std::string out;
	for (const char* c = text; *c && out.size() < kListingBufferSize - 1; ++c)
	{
		if (*c == '"' || *c == '\\')
		{
			out += '\\';
		}
		out += *c;
	}
	int written = snprintf(buffer + position, size - position, "\"%s\": \"%s\"", key, out.c_str());
	return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
}

static size_t
FormatTable(lua_State* L, int index, const char* key, char* buffer, size_t size)
{
	int written = snprintf(buffer, size, "\"%s\": { ", key);
	size_t length = written < 0 ? 0 : std::min((size_t)written, size - 1);
	bool hasMember = false;
	for (lua_pushnil(L); lua_next(L, index); lua_pop(L, 1))
	{
		lua_pushvalue(L, -2);
		const char* memberKey = lua_tostring(L, -1);
		size_t start = length;
		if (hasMember && length + 2 < size)
		{
			memcpy(buffer + length, ", ", 3);
			length += 2;
		}
		size_t member = memberKey ? FormatMember(L, -2, memberKey, buffer, size, length) : 0;
		lua_pop(L, 1);
		if (member == 0)
		{
			length = start;
			buffer[length] = '\0';
			continue;
		}
		length += member;
		hasMember = true;
	}
	if (!hasMember)
	{
		buffer[0] = '\0';
		return 0;
	}
	written = snprintf(buffer + length, size - length, " }");
	return length + (written < 0 ? 0 : std::min((size_t)written, size - length - 1));
}

static size_t
FormatMember(lua_State* L, int index, const char* key, char* buffer, size_t size, size_t position)
{
	index = Lua::Normalize(L, index);
	if (position >= size - 1)
	{
		return 0;
	}
	switch (lua_type(L, index))
	{
		case LUA_TNUMBER:
		{
			int written = snprintf(buffer + position, size - position, "\"%s\": %g", key, lua_tonumber(L, index));
			return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
		}
		case LUA_TBOOLEAN:
			return FormatString(key, lua_toboolean(L, index) ? "true" : "false", buffer, size, position);
		case LUA_TSTRING:
			if (lua_isnumber(L, index))
			{
				int written = snprintf(buffer + position, size - position, "\"%s\": %g", key, lua_tonumber(L, index));
				return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
			}
			return FormatString(key, lua_tostring(L, index), buffer, size, position);
		case LUA_TTABLE:
			return position == 0 ? FormatTable(L, index, key, buffer, size) : 0;
		default:
			return 0;
	}
}

// ----------------------------------------------------------------------------
// LuaProxyVTable

bool
LuaProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	return DefaultSetValueForKey(L, object, key, valueIndex);
}

const LuaProxyVTable&
LuaProxyVTable::Parent() const
{
	return RootParent();
}

bool
LuaProxyVTable::DefaultSetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	return false;
}

int
LuaProxyVTable::ListOwnThenParent(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing,
	const char* const keys[], int count, bool isBraced) const
{
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, keys, count, own);
	Parent().ValueForKey(L, object, key, forListing);
	return JoinListing(L, own, isBraced);
}

int
LuaProxyVTable::JoinListing(lua_State* L, const String& own, bool isBraced)
{
	lua_pushfstring(L, "%s%s, %s%s", isBraced ? "{ " : "", own.GetString() ? own.GetString() : "", lua_tostring(L, -1),
		isBraced ? " }" : "");
	lua_remove(L, -2);
	return 1;
}

void
LuaProxyVTable::DumpProperties(const LuaProxyVTable& table, lua_State* L, const MLuaProxyOwner& object,
	const char* const keys[], int count, String& out)
{
	std::string result(out.GetString() ? out.GetString() : "");
	char* buffer = static_cast<char*>(malloc(kListingBufferSize));
	for (int i = 0; i < count; i++)
	{
		if (!ListsKey(keys[i]))
		{
			continue;
		}
		int pushed = table.ValueForKey(L, object, keys[i], true);
		if (pushed < 1)
		{
			continue;
		}
		buffer[0] = '\0';
		FormatMember(L, -1, keys[i], buffer, kListingBufferSize, 0);
		if (!result.empty() && buffer[0])
		{
			result += ", ";
		}
		result += buffer;
		lua_pop(L, pushed);
	}
	free(buffer);
	out.Set(result.c_str());
}

} // namespace Kav
