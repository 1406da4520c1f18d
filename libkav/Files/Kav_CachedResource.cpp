#include "Kav_CachedResource.h"

#include "Kav_MCachedResourceLibrary.h"

#include "lua.h"

namespace Kav
{

CachedResource::CachedResource(MCachedResourceLibrary* library, const char* key) :
	fLibrary(library),
	fKey(library ? library->GetAllocator() : NULL),
	fNext(this),
	fPrev(this)
{
	SetKey(key);
}

CachedResource::~CachedResource()
{
	Unlink();
	if (fLibrary && !fKey.IsEmpty())
	{
		fLibrary->SetResource(NULL, fKey.GetString());
	}
}

void
CachedResource::SetKey(const char* key)
{
	if (!key || !fKey.IsEmpty() || !fLibrary)
	{
		return;
	}
	fLibrary->SetResource(this, key);
	fKey.Set(key);
}

void
CachedResource::Unlink()
{
	fPrev->fNext = fNext;
	fNext->fPrev = fPrev;
	fNext = this;
	fPrev = this;
}

void
CachedResource::MoveBefore(CachedResource& node)
{
	if (&node == this)
	{
		return;
	}
	Unlink();
	fNext = &node;
	fPrev = node.fPrev;
	node.fPrev->fNext = this;
	node.fPrev = this;
}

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
		resource->MoveBefore(sentinel);
	}
	else
	{
		CachedResource* current = Lookup(L, owner, key);
		if (current)
		{
			current->Unlink();
		}
		lua_pushnil(L);
	}
	lua_setfield(L, -2, key);
	lua_pop(L, 1);
}

} // namespace Kav
