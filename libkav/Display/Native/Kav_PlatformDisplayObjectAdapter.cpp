#include "Kav_PlatformDisplayObject.h"

#include "Kav_Log.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"

#include "lua.h"

#include <string.h>

// The Lua side of native display objects: their getNativeProperty and
// setNativeProperty methods and their events.
namespace Kav
{

namespace
{

const char kGetterName[] = "getNativeProperty";
const char kSetterName[] = "setNativeProperty";

// Called as obj.f("key", ...) the object is the one the function was read
// from; called as obj:f("key", ...) it is the one behind argument 1. The
// function holds the proxy table, not the object, so a function kept after
// the object died finds no object instead of a dangling one.
PlatformDisplayObject*
ResolveTarget(lua_State* L, const char* functionName, int& keyIndex)
{
	MLuaProxyOwner* owner = nullptr;
	if (LUA_TSTRING == lua_type(L, 1))
	{
		keyIndex = 1;
		owner = LuaProxy::GetProxyableObject(L, lua_upvalueindex(1));
	}
	else if (LUA_TSTRING == lua_type(L, 2))
	{
		keyIndex = 2;
		owner = LuaProxy::GetProxyableObject(L, 1);
	}
	PlatformDisplayObject* object = dynamic_cast<PlatformDisplayObject*>(owner);
	if (!object)
	{
		Kav_Log("WARNING: [object.%s()] Key parameter is mandatory\n", functionName);
	}
	return object;
}

int
getNativeProperty(lua_State* L)
{
	int keyIndex = 0;
	PlatformDisplayObject* object = ResolveTarget(L, kGetterName, keyIndex);
	if (!object)
	{
		return 0;
	}
	int top = lua_gettop(L);
	object->GetNativeProperty(L, lua_tostring(L, keyIndex));
	return lua_gettop(L) - top;
}

int
setNativeProperty(lua_State* L)
{
	int keyIndex = 0;
	PlatformDisplayObject* object = ResolveTarget(L, kSetterName, keyIndex);
	if (!object)
	{
		return 0;
	}
	lua_pushboolean(L, object->SetNativeProperty(L, lua_tostring(L, keyIndex), keyIndex + 1));
	return 1;
}

} // namespace

int
PlatformDisplayObject::GetNativeProperty(lua_State* L, const char* key) const
{
	OrvaneLog("WARNING: [object.%s()] The native object does not support the key (%s) on this platform.\n", kGetterName, key);
	return 0;
}

bool
PlatformDisplayObject::SetNativeProperty(lua_State* L, const char* key, int valueIndex)
{
	OrvaneLog("WARNING: [object.%s()] The native object does not support the key (%s) on this platform.\n", kSetterName, key);
	return false;
}

int
PlatformDisplayObject::ValueForVisibleKey(lua_State* L, const char* key) const
{
	if (0 != strcmp(key, "isVisible"))
	{
		return 0;
	}
	lua_pushboolean(L, IsViewShown());
	return 1;
}

bool
PlatformDisplayObject::SetValueForVisibleKey(lua_State* L, const char* key, int valueIndex)
{
	if (0 != strcmp(key, "isVisible"))
	{
		return false;
	}
	SetViewShown(0 != lua_toboolean(L, valueIndex));
	return true;
}

int
PlatformDisplayObject::DispatchEventWithTarget(const MEvent& event) const
{
	lua_State* L = GetLuaState();
	if (!L || IsRemoved())
	{
		return 0;
	}
	// The error handler has reported a failure; the caller gets a clean stack.
	int status = CallDispatchEvent(L, event, 0);
	if (0 != status)
	{
		lua_pop(L, 1);
	}
	return status;
}

void
PlatformDisplayObject::PushNativePropertyFunction(lua_State* L, bool setter)
{
	lua_pushcclosure(L, setter ? &setNativeProperty : &getNativeProperty, 1);
}

} // namespace Kav
