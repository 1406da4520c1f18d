#include "Kav_LuaProxy.h"

#include "Kav_DisplayObject.h"
#include "Kav_Lua.h"
#include "Kav_LuaName.h"
#include "Kav_LuaStateSlot.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MLuaProxyOwner.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

const char LuaProxy::kProxyKey[] = "_proxy";
const char LuaProxy::kMetatableName[] = "Proxy";

static const char kClassKey[] = "_class";

// Every object's proxy is made with these: pushed from the state's interned
// copies, they are not hashed again for each object.
static const LuaName kProxyName(LuaProxy::kProxyKey);
static const LuaName kClassName(kClassKey);
static const LuaName kRuntimeName("Runtime");
static const LuaName kDisplayObjectName("DisplayObject");

// Every property access checks the proxy's metatable: the registry also
// holds it under this address, which is found without hashing a name, and
// the state keeps it in a slot, which is found without hashing at all.
static const char kMetatableKey = 0;
static const LuaStateSlot kMetatableSlot;

// The "Proxy" metatable on the top.
static void
PushMetatable(lua_State* L)
{
	if (!kMetatableSlot.Push(L))
	{
		lua_pushlightuserdata(L, (void*)&kMetatableKey);
		lua_rawget(L, LUA_REGISTRYINDEX);
	}
}

LuaProxy::LuaProxy(lua_State* L, MLuaProxyOwner& owner, const LuaProxyVTable& delegate, const char* className) :
	fOwner(&owner),
	fDelegate(&delegate),
	fTableRef(kNoRef)
{
	LuaProxy** block = static_cast<LuaProxy**>(lua_newuserdata(L, sizeof(LuaProxy*)));
	*block = this;
	PushMetatable(L);
	lua_setmetatable(L, -2);

	// Room for _proxy and _class from the start: no rehash on the way there.
	// The table is new and has no metatable yet: raw sets are what
	// lua_setfield would do.
	lua_createtable(L, 0, 2);
	AcquireTableRef(L);

	kProxyName.Push(L);
	lua_pushvalue(L, -3);
	lua_rawset(L, -3);
	kClassName.Push(L);
	if (0 == strcmp(className, kDisplayObjectName.Text()))
	{
		kDisplayObjectName.Push(L);
		lua_rawget(L, LUA_REGISTRYINDEX);
	}
	else
	{
		lua_getfield(L, LUA_REGISTRYINDEX, className);
	}
	lua_rawset(L, -3);

	// Without the init module (a bare state) the table simply has no metatable.
	kRuntimeName.Push(L);
	lua_gettable(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1))
	{
		kProxyName.Push(L);
		lua_gettable(L, -2);
		if (lua_istable(L, -1))
		{
			lua_setmetatable(L, -3);
		}
		else
		{
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 3);
}

LuaProxy::~LuaProxy()
{
}

void
LuaProxy::Initialize(lua_State* L)
{
	luaL_newmetatable(L, kMetatableName);
	lua_pushcfunction(L, &Finalize);
	lua_setfield(L, -2, "__gc");
	lua_pushlightuserdata(L, (void*)&kMetatableKey);
	lua_pushvalue(L, -2);
	lua_rawset(L, LUA_REGISTRYINDEX);
	kMetatableSlot.Set(L, -1);
	lua_pop(L, 1);
}

bool
LuaProxy::IsProxy(lua_State* L, int index)
{
	if (!lua_istable(L, index))
	{
		return false;
	}
	kProxyName.Push(L);
	lua_rawget(L, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index);
	bool result = lua_type(L, -1) == LUA_TUSERDATA;
	lua_pop(L, 1);
	return result;
}

LuaProxy*
LuaProxy::GetProxy(lua_State* L, int index)
{
	if (!lua_istable(L, index))
	{
		luaL_error(L, "ERROR: table expected. If this is a function call, you might have used '.' instead of ':'");
		return nullptr;
	}
	// One raw read checks the field and its userdata's metatable: a plain
	// table whose _proxy holds some other userdata is not a proxy.
	kProxyName.Push(L);
	PushMetatable(L);
	void* block = lua_rawgetudata(L, index < 0 && index > LUA_REGISTRYINDEX ? index - 2 : index, -2, -1);
	lua_pop(L, 2);
	return block ? *static_cast<LuaProxy**>(block) : nullptr;
}

void
LuaProxy::PushLookupUpvalues(lua_State* L)
{
	lua_pushlstring(L, kProxyKey, sizeof(kProxyKey) - 1);
	lua_pushlightuserdata(L, (void*)&kMetatableKey);
	lua_rawget(L, LUA_REGISTRYINDEX);
}

LuaProxy*
LuaProxy::GetProxyByUpvalues(lua_State* L, int index)
{
	// One raw read checks the field and its metatable. Called as a plain C
	// function (without the upvalues, which PushLookupUpvalues pushes
	// together), it finds nothing and GetProxy looks them up.
	void* block = lua_istable(L, index) ? lua_rawgetudata(L, index, lua_upvalueindex(1), lua_upvalueindex(2)) : nullptr;
	if (block)
	{
		return *static_cast<LuaProxy**>(block);
	}
	return lua_istable(L, lua_upvalueindex(2)) && lua_istable(L, index) ? nullptr : GetProxy(L, index);
}

MLuaProxyOwner*
LuaProxy::GetProxyableObject(lua_State* L, int index)
{
	LuaProxy* proxy = GetProxy(L, index);
	return proxy ? proxy->fOwner : nullptr;
}

LuaProxy*
LuaProxy::CheckProxy(lua_State* L, int index)
{
	return *static_cast<LuaProxy**>(luaL_checkudata(L, index, kMetatableName));
}

DisplayObject*
LuaProxy::GetDisplayObjectOfClass(lua_State* L, int index, const LuaProxyVTable& table)
{
	if (!lua_istable(L, index))
	{
		return nullptr;
	}
	LuaProxy* proxy = GetProxy(L, index);
	if (!proxy || !proxy->fOwner || proxy->fDelegate != &table)
	{
		return nullptr;
	}
	return static_cast<DisplayObject*>(proxy->fOwner);
}

int
LuaProxy::PushTable(lua_State* L) const
{
	lua_rawgeti(L, LUA_REGISTRYINDEX, fTableRef);
	return 1;
}

void
LuaProxy::AcquireTableRef(lua_State* L)
{
	if (fTableRef != kNoRef)
	{
		return;
	}
	lua_pushvalue(L, -1);
	fTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void
LuaProxy::ReleaseTableRef(lua_State* L)
{
	luaL_unref(L, LUA_REGISTRYINDEX, fTableRef);
	fTableRef = kNoRef;
}

void
LuaProxy::Invalidate(lua_State* L)
{
	if (fTableRef != kNoRef)
	{
		// The table turns plain: no _proxy, no _class, no metatable.
		PushTable(L);
		kProxyName.Push(L);
		lua_pushnil(L);
		lua_rawset(L, -3);
		kClassName.Push(L);
		lua_pushnil(L);
		lua_rawset(L, -3);
		lua_pushnil(L);
		lua_setmetatable(L, -2);
		lua_pop(L, 1);
	}
	if (fOwner)
	{
		fOwner->DetachProxy();
	}
}

// The userdata in the _proxy of the table on the top stops pointing at the
// proxy and loses its metatable, so the collector frees it as plain memory;
// false when that is not the proxy's own userdata. Only the proxy's own
// userdata holds its address: Lua cannot forge a userdata's contents.
static bool
DetachOwnUserdata(lua_State* L, const LuaProxy* proxy)
{
	kProxyName.Push(L);
	lua_rawget(L, -2);
	LuaProxy** block = static_cast<LuaProxy**>(lua_touserdata(L, -1));
	bool isOwn = lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) == sizeof(LuaProxy*) && *block == proxy;
	if (isOwn)
	{
		*block = nullptr;
		lua_pushnil(L);
		lua_setmetatable(L, -2);
	}
	lua_pop(L, 1);
	return isOwn;
}

void
LuaProxy::Release(lua_State* L)
{
	bool isDetached = false;
	if (fTableRef != kNoRef)
	{
		PushTable(L);
		isDetached = DetachOwnUserdata(L, this);
		lua_pop(L, 1);
	}
	Invalidate(L);
	if (fTableRef != kNoRef)
	{
		ReleaseTableRef(L);
	}
	if (isDetached)
	{
		delete this;
	}
}

// A game that calls __gc itself on a live object's _proxy cuts the table off
// the object, as if the object had been finalized: the table turns plain and
// the object stays, without a Lua side until one is made for it again.
int
LuaProxy::Finalize(lua_State* L)
{
	LuaProxy* proxy = static_cast<LuaProxy*>(Lua::ReleaseUserdata(L, 1, kMetatableName));
	if (!proxy)
	{
		return 0;
	}
	proxy->Invalidate(L);
	if (proxy->fTableRef != kNoRef)
	{
		proxy->ReleaseTableRef(L);
	}
	delete proxy;
	return 0;
}

} // namespace Kav
