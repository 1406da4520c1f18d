/*
 * Implements a library's key table in the Lua registry and keeps the recency list in step with it.
 * Lookup and Store both go through PushTable, which creates the table on first use, and both leave
 * the Lua stack balanced.
 */
#include "Kav_CachedResource.h"

#include "lua.h"

namespace Kav
{

void
CachedResource::PushTable(lua_State* L, const void* owner)
{
	lua_pushlightuserdata(L, const_cast<void*>(owner));
	lua_rawget(L, LUA_REGISTRYINDEX);
	if (!lua_isnil(L, -1))
	{
		return;
	}
	lua_pop(L, 1);

	lua_newtable(L);
	lua_pushlightuserdata(L, const_cast<void*>(owner));
	lua_pushvalue(L, -2);
	lua_rawset(L, LUA_REGISTRYINDEX);
}

CachedResource*
CachedResource::Lookup(lua_State* L, const void* owner, const char* key)
{
	if (!L || !key)
	{
		return NULL;
	}
	PushTable(L, owner);
	lua_getfield(L, -1, key);
	CachedResource* result = static_cast<CachedResource*>(lua_touserdata(L, -1));
	lua_pop(L, 2);
	return result;
}

void
CachedResource::Store(lua_State* L, const void* owner, CachedResource& sentinel, CachedResource* resource, const char* key)
{
	if (!L || !key)
	{
		return;
	}

	PushTable(L, owner);
	if (resource)
	{
		lua_pushlightuserdata(L, resource);
		// Storing makes the resource the most recently used.
		resource->MoveBefore(sentinel);
	}
	else
	{
		CachedResource* current = Lookup(L, owner, key);
		if (current)
		{
			current->Unlink();
		}
		// Assigning nil removes the key from the table.
		lua_pushnil(L);
	}
	lua_setfield(L, -2, key);
	lua_pop(L, 1);
}

} // namespace Kav
