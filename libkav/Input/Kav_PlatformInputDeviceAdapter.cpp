/*
 * Presents a device to Lua as a userdata that holds one pointer back to it. PushTo makes the
 * userdata and keeps it under a registry reference; its metatable sends field reads and writes to
 * the device's virtual handlers. Either side may end first: ReleaseLuaView clears the pointer when
 * the device dies, and Finalize drops the reference when the userdata is finalized. Callbacks must
 * therefore expect a null device.
 */
#include "Kav_PlatformInputDevice.h"

#include "Kav_Lua.h"
#include "Kav_LuaContext.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

const char PlatformInputDevice::kMetatableName[] = "InputDevice";

namespace
{

// A value of another type raises a Lua error here, so the returned address is never null, though
// the device pointer stored there may be.
PlatformInputDevice**
UserdataAt(lua_State* L, int index)
{
	return static_cast<PlatformInputDevice**>(luaL_checkudata(L, index, PlatformInputDevice::kMetatableName));
}

// The device's userdata belongs to the whole Lua state, whichever coroutine
// first pushed it: it is kept by the main thread, which lives as long as the
// state (a coroutine kept here could be collected before the device goes).
lua_State*
OwningState(lua_State* L)
{
	LuaContext* context = LuaContext::GetContext(L);
	return context ? context->L() : L;
}

} // namespace

void
PlatformInputDevice::ReleaseLuaView()
{
	// Nothing to undo when the device was never pushed or its userdata was already finalized.
	if (fLuaState && fLuaRef != kNoRef)
	{
		lua_State* L = fLuaState;
		lua_rawgeti(L, LUA_REGISTRYINDEX, fLuaRef);
		// Scripts may still hold the userdata, and this null is what makes it read as dead.
		if (lua_isuserdata(L, -1)) { *static_cast<PlatformInputDevice**>(lua_touserdata(L, -1)) = nullptr; }
		lua_pop(L, 1);
		luaL_unref(L, LUA_REGISTRYINDEX, fLuaRef);
	}
}

void
PlatformInputDevice::PushValue(lua_State* L) const
{
	// A push may create the userdata and store its reference, hence the cast.
	const_cast<PlatformInputDevice*>(this)->PushTo(L);
}

void
PlatformInputDevice::PushTo(lua_State* L)
{
	lua_State* owner = OwningState(L);
	// A registry reference has meaning only in its own Lua state, so one from another state is not
	// reused.
	if (fLuaRef != kNoRef && fLuaState == owner)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, fLuaRef);
		return;
	}

	PlatformInputDevice** userdata = static_cast<PlatformInputDevice**>(lua_newuserdata(L, sizeof(PlatformInputDevice*)));
	*userdata = this;
	// True only the first time in a Lua state; the metatable is left on the stack either way.
	if (luaL_newmetatable(L, kMetatableName))
	{
		static const luaL_Reg kMethods[] = {
			{ "__index", Index },
			{ "__newindex", NewIndex },
			{ "__gc", Finalize },
			{ nullptr, nullptr }
		};
		// With a null library name the functions go into the table on top of the stack, here the
		// metatable.
		luaL_register(L, nullptr, kMethods);
	}
	lua_setmetatable(L, -2);

	// luaL_ref pops what it stores, so a copy is stored and the original stays as the result.
	lua_pushvalue(L, -1);
	fLuaRef = luaL_ref(L, LUA_REGISTRYINDEX);
	fLuaState = owner;
}

int
PlatformInputDevice::OnAccessingField(lua_State* L, const char* fieldName)
{
	struct Text
	{
			const char* name;
			const char* value;
	};
	// Filled before the name is compared, so all these getters run even when another field is
	// asked for.
	const Text texts[] = {
		{ "descriptor", fDescriptor.GetInvariantName() },
		{ "type", fDescriptor.GetDeviceType().GetInvariantName() },
		{ "productName", GetProductName() },
		{ "displayName", GetDisplayName() },
		{ "permanentId", GetPermanentStringId() },
		{ "driver", GetDriverName() },
		{ "connectionState", GetConnectionState().GetInvariantName() },
	};
	for (const Text& text : texts)
	{
		if (strcmp(fieldName, text.name) != 0) { continue; }
		// A known field without a value pushes nil and still counts as 1, which sets it apart from
		// an unknown field's 0.
		if (text.value) { lua_pushstring(L, text.value); }
		else { lua_pushnil(L); }
		return 1;
	}

	if (strcmp(fieldName, "playerNumber") == 0)
	{
		int number = GetPlayerNumber();
		if (number >= 1) { lua_pushinteger(L, number); }
		else { lua_pushnil(L); }
		return 1;
	}
	if (strcmp(fieldName, "canVibrate") == 0)
	{
		lua_pushboolean(L, CanVibrate());
		return 1;
	}
	if (strcmp(fieldName, "isConnected") == 0)
	{
		lua_pushboolean(L, GetConnectionState().IsConnected());
		return 1;
	}
	if (strcmp(fieldName, "vibrate") == 0)
	{
		// No device is bound to the function, so a script has to pass it, as in device:vibrate().
		lua_pushcfunction(L, vibrate);
		return 1;
	}
	if (strcmp(fieldName, "getAxes") == 0)
	{
		lua_pushcfunction(L, getAxes);
		return 1;
	}
	return 0;
}

PlatformInputDevice*
PlatformInputDevice::CheckDevice(lua_State* L, int index)
{
	return *UserdataAt(L, index);
}

int
PlatformInputDevice::Index(lua_State* L)
{
	PlatformInputDevice* device = CheckDevice(L, 1);
	size_t length = 0;
	const char* key = luaL_checklstring(L, 2, &length);
	if (length == 0) { return 0; }
	if (device) { return device->OnAccessingField(L, key); }
	return PushDeadField(L, key);
}

// A device that died reads as gone for good; its methods still answer.
int
PlatformInputDevice::PushDeadField(lua_State* L, const char* key)
{
	if (strcmp(key, "connectionState") == 0) { lua_pushstring(L, InputDeviceConnectionState::kDisconnected.GetInvariantName()); }
	else if (strcmp(key, "isConnected") == 0 || strcmp(key, "canVibrate") == 0) { lua_pushboolean(L, 0); }
	else if (strcmp(key, "vibrate") == 0) { lua_pushcfunction(L, vibrate); }
	else if (strcmp(key, "getAxes") == 0) { lua_pushcfunction(L, getAxes); }
	else { return 0; }
	return 1;
}

int
PlatformInputDevice::NewIndex(lua_State* L)
{
	PlatformInputDevice* device = CheckDevice(L, 1);
	size_t length = 0;
	const char* key = luaL_checklstring(L, 2, &length);
	// The assigned value is at index 3. Writes to a dead device or under an empty key are dropped
	// silently.
	if (device && length > 0) { device->OnAssigningField(L, key, 3); }
	return 0;
}

int
PlatformInputDevice::Finalize(lua_State* L)
{
	auto* device = static_cast<PlatformInputDevice*>(Lua::ReleaseUserdata(L, 1, kMetatableName));
	if (device && device->fLuaState == OwningState(L))
	{
		// Also when a game calls __gc itself: the next push makes a new userdata.
		luaL_unref(L, LUA_REGISTRYINDEX, device->fLuaRef);
		// Without this reset the next PushTo would fetch a released reference, and ReleaseLuaView
		// would release it twice.
		device->fLuaRef = kNoRef;
		device->fLuaState = nullptr;
	}
	return 0;
}

int
PlatformInputDevice::vibrate(lua_State* L)
{
	PlatformInputDevice* device = CheckDevice(L, 1);
	if (device) { device->Vibrate(); }
	return 0;
}

int
PlatformInputDevice::getAxes(lua_State* L)
{
	PlatformInputDevice* device = CheckDevice(L, 1);
	// A dead device yields an empty table, so scripts can loop over the result without a nil
	// check.
	int count = device ? device->fAxes.GetCount() : 0;
	lua_createtable(L, count, 0);
	for (int i = 0; i < count; i++)
	{
		device->fAxes.GetByIndex(i)->PushTo(L);
		// Pops the axis table just pushed and stores it; Lua arrays start at 1, so axis index 0
		// lands in slot 1.
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}

} // namespace Kav
