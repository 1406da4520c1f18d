/*
 * Shows a native object to Lua as a userdata whose reads and writes pass through metamethods to
 * the adapter its owner sets. New anchors the userdata in the registry, so it is not collected
 * until Invalidate drops the reference; collection then runs Finalize, which deletes the proxy.
 * Once Detach has cleared the adapter, reads give nothing and writes are ignored.
 */
#include "Kav_LuaUserdataProxy.h"

#include "Kav_Lua.h"
#include "Kav_LuaPropertyJSON.h"
#include "Kav_MLuaUserdataAdapter.h"
#include "Kav_StringHash.h"

#include <string.h>

#include <string>

namespace Kav
{

namespace
{

const char kProxyMetatableName[] = "Kav.LuaUserdataProxy";
const char kPropertiesKey[] = "_properties";
const int kPropertyBufferSize = 10240;

} // namespace

// The userdata owns the returned proxy: Finalize deletes it, so a caller must not.
LuaUserdataProxy*
LuaUserdataProxy::New(lua_State* L, void* object)
{
	LuaUserdataProxy* result = new LuaUserdataProxy(object);
	result->CreateUserdata(L);
	return result;
}

LuaUserdataProxy*
LuaUserdataProxy::ToProxy(lua_State* L, int index)
{
	return static_cast<LuaUserdataProxy*>(Lua::ToUserdataOf(L, index, kProxyMetatableName));
}

LuaUserdataProxy*
LuaUserdataProxy::CheckProxy(lua_State* L, int index)
{
	return ToProxy(L, index);
}

void
LuaUserdataProxy::Initialize(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "__index", &Index },
		{ "__newindex", &NewIndex },
		{ "__gc", &Finalize },
		{ NULL, NULL }
	};
	Lua::InitializeMetatable(L, kProxyMetatableName, kFunctions);
}

LuaUserdataProxy::LuaUserdataProxy(void* object) :
	fObject(object),
	fAdapter(NULL),
	fReference(kNoReference)
{
}

LuaUserdataProxy::~LuaUserdataProxy()
{
}

void
LuaUserdataProxy::CreateUserdata(lua_State* L)
{
	if (HasReference())
	{
		return;
	}
	Lua::PushUserdata(L, this, kProxyMetatableName);
	fReference = luaL_ref(L, LUA_REGISTRYINDEX);
}

void
LuaUserdataProxy::Push(lua_State* L) const
{
	// Without a reference this reads registry slot -2, Lua's own LUA_NOREF, which luaL_ref never
	// hands out; the result is then normally nil.
	lua_rawgeti(L, LUA_REGISTRYINDEX, fReference);
}

void
LuaUserdataProxy::Detach()
{
	if (fObject && fAdapter)
	{
		fAdapter->WillFinalize(*this);
	}
	// Cleared after the adapter is told, so it can still reach the object through the proxy. A
	// second call finds both null and tells nobody, which lets Finalize follow Invalidate.
	fObject = NULL;
	fAdapter = NULL;
}

void
LuaUserdataProxy::Invalidate(lua_State* L)
{
	Detach();
	if (HasReference())
	{
		luaL_unref(L, LUA_REGISTRYINDEX, fReference);
		fReference = kNoReference;
	}
}

int
LuaUserdataProxy::PushProperties(lua_State* L) const
{
	if (!fAdapter)
	{
		return 0;
	}
	const StringHash& hash = fAdapter->GetHash(L);
	std::string listing;
	char buffer[kPropertyBufferSize];
	for (int i = 0, count = hash.GetCount(); i < count; ++i)
	{
		const char* key = hash.GetKey(i);
		// Names with a '#' stay out of the listing, though Index still offers them to the adapter.
		if (strchr(key, '#'))
		{
			continue;
		}
		int top = lua_gettop(L);
		int n = fAdapter->ValueForKey(*this, L, key);
		if (n <= 0)
		{
			lua_settop(L, top);
			continue;
		}
		// Emptied for each key so that a value for which Append writes nothing adds neither old
		// text nor a separator. The size limit applies to one property, while the listing grows
		// freely.
		buffer[0] = '\0';
		LuaPropertyJSON::Append(L, -1, key, buffer, sizeof(buffer), 0);
		lua_settop(L, top);
		if (!listing.empty() && buffer[0])
		{
			listing += ", ";
		}
		listing += buffer;
	}
	if (listing.empty())
	{
		return 0;
	}
	lua_pushlstring(L, listing.c_str(), listing.size());
	return 1;
}

int
LuaUserdataProxy::Index(lua_State* L)
{
	LuaUserdataProxy* proxy = ToProxy(L, 1);
	int keyType = lua_type(L, 2);
	if (!proxy || !proxy->fAdapter || (LUA_TSTRING != keyType && LUA_TNUMBER != keyType))
	{
		return 0;
	}
	// Numbers are read as their text without changing the key in place.
	lua_pushvalue(L, 2);
	const char* key = lua_tostring(L, -1);
	int n = proxy->fAdapter->ValueForKey(*proxy, L, key);
	if (n > 0)
	{
		return n;
	}
	// Tested after the adapter, so an adapter key of the same name takes precedence over the
	// listing.
	if (0 == strcmp(key, kPropertiesKey))
	{
		return proxy->PushProperties(L);
	}
	return 0;
}

int
LuaUserdataProxy::NewIndex(lua_State* L)
{
	LuaUserdataProxy* proxy = ToProxy(L, 1);
	// Writes accept string keys alone, while Index also takes numbers.
	if (!proxy || !proxy->fAdapter || LUA_TSTRING != lua_type(L, 2))
	{
		return 0;
	}
	proxy->fAdapter->SetValueForKey(*proxy, L, lua_tostring(L, 2), 3);
	return 0;
}

int
LuaUserdataProxy::Finalize(lua_State* L)
{
	LuaUserdataProxy* proxy = static_cast<LuaUserdataProxy*>(Lua::ReleaseUserdata(L, 1, kProxyMetatableName));
	if (!proxy)
	{
		return 0;
	}
	proxy->Detach();
	// Still set when lua_close finalizes a userdata that was never invalidated.
	if (proxy->HasReference())
	{
		luaL_unref(L, LUA_REGISTRYINDEX, proxy->fReference);
		proxy->fReference = kNoReference;
	}
	delete proxy;
	return 0;
}

} // namespace Kav
