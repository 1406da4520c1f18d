/*
 * Answers the calls of the Lua table "system": file paths, event sources, device facts,
 * notifications, preferences, and the property access of display objects. Open builds the table,
 * its directory constants and a metatable that computes the orientation keys when they are read.
 * Event names become numbers in EventTypeForName and then go either to the physics world or to the
 * device. getInfo asks the device facts first, then the engine facts, then the platform.
 * Preferences pass name checks here, are read or written by the platform, and are converted on the
 * way back to Lua.
 */
#include "Kav_LuaLibSystem.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_Display.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MLuaProxyOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_MPlatformDevice.h"
#include "Kav_LuaLibPhysics.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_PlatformInputDevice.h"
#include "Kav_PlatformInputDeviceManager.h"
#include "Kav_PlatformStoreProvider.h"
#include "Kav_PreferenceCollection.h"
#include "Kav_Runtime.h"
#include "Kav_String.h"
#include "Kav_TextureFactory.h"

#include "lua.h"
#include "lauxlib.h"

#include <locale.h>
#include <string.h>

#include <locale>
#include <stdexcept>
#include <vector>

namespace Kav
{

// Shared by Open, which ties it to ReleaseNotification, and by the functions that create, check
// and release notification handles.
static const char kNotificationMetatable[] = "notification";

static MPlatform&
PlatformFor(lua_State* L)
{
	return *LuaContext::GetPlatform(L);
}

static MPlatformDevice&
DeviceFor(lua_State* L)
{
	return PlatformFor(L).GetDevice();
}

// The event-source name: the last argument, when it is a string.
static const char*
EventSourceName(lua_State* L)
{
	// Reading from the top serves system.beginListener(name) and system:beginListener(name) alike.
	return lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
}

// The physics world's listener bit of a collision event type, 0 for the others.
static uint32_t
PhysicsListenerBit(int type)
{
	switch (type)
	{
		case MPlatformDevice::kCollisionEvent: return PhysicsWorld::kCollisionListener;
		case MPlatformDevice::kPreCollisionEvent: return PhysicsWorld::kPreCollisionListener;
		case MPlatformDevice::kPostCollisionEvent: return PhysicsWorld::kPostCollisionListener;
		case MPlatformDevice::kParticleCollisionEvent: return PhysicsWorld::kParticleCollisionListener;
		default: return 0;
	}
}

// An unknown name is ignored without a message. The collision types set or clear a flag of the
// physics world and do not reach the device; "preCollision", for example, switches
// kPreCollisionListener and returns.
static void
SwitchEventSource(lua_State* L, bool on)
{
	int type = LuaLibSystem::EventTypeForName(EventSourceName(L));
	if (type < 0)
	{
		return;
	}

	uint32_t bit = PhysicsListenerBit(type);
	if (bit)
	{
		// The physics world is fetched only when there is a runtime; without one the request is
		// dropped.
		if (LuaContext::GetRuntime(L))
		{
			LuaLibPhysics::GetPhysicsWorld(L).SetListenerFlag(bit, on);
		}
		return;
	}

	MPlatformDevice& device = DeviceFor(L);
	if (on)
	{
		device.BeginNotifications(type);
	}
	else
	{
		device.EndNotifications(type);
	}
}

// ----------------------------------------------------------------------------

// The URL argument of openURL and canOpenURL, or null after the warning.
static const char*
CheckURL(lua_State* L, const char* function)
{
	// Numbers pass lua_isstring and are read as text.
	if (!lua_isstring(L, 1))
	{
		OrvaneLuaWarning(L, "system.%s() expects a string URL as argument #1 (got %s)", function, luaL_typename(L, 1));
		return nullptr;
	}
	const char* url = lua_tostring(L, 1);
	if (*url == '\0')
	{
		OrvaneLuaWarning(L, "system.%s() called with empty URL", function);
		return nullptr;
	}
	return url;
}

// Frequencies outside 10..100 Hz are brought inside with a warning.
static unsigned int
CheckFrequency(lua_State* L, const char* function)
{
	const int kMinimum = 10;
	const int kMaximum = 100;
	// Read as a number first: huge values and NaN have no integer form.
	double value = lua_tonumber(L, 1);
	// Converting a double outside the range of int is undefined, so values beyond a thousand
	// million are cut off first. 5e12 becomes 1000000000 and ends as 100. NaN fails all three
	// comparisons, becomes -1000000000 and ends as 10. Fractions are cut: 10.9 passes as 10
	// without a warning, while 9.9 becomes 9 and is raised to 10 with one.
	int hz = value >= -1.0e9 && value <= 1.0e9 ? (int)value : (value > 0.0 ? 1000000000 : -1000000000);
	if (hz < kMinimum)
	{
		OrvaneLuaWarning(L, "%s frequency of %d below minimum. Using minimum allowed frequency of %d instead", function, hz, kMinimum);
		return kMinimum;
	}
	if (hz > kMaximum)
	{
		OrvaneLuaWarning(L, "%s frequency of %d above maximum. Using maximum allowed frequency of %d instead", function, hz, kMaximum);
		return kMaximum;
	}
	return (unsigned int)hz;
}

// Negative distances and NaN count as 0.
static float
ToDistance(lua_State* L)
{
	float meters = (float)lua_tonumber(L, 1);
	return meters > 0.0f ? meters : 0.0f;
}

// The device may take the name itself; otherwise it is an event source.
static void
SwitchActivation(lua_State* L, bool on)
{
	// Kind 0 stands for the one name known here and -1 for the rest. The device is asked in both
	// cases; only when it answers false does the name go to SwitchEventSource.
	const char* name = EventSourceName(L);
	int kind = (name && 0 == strcmp(name, "controllerUserInteraction")) ? 0 : -1;
	MPlatformDevice& device = DeviceFor(L);
	bool handled = on ? device.Activate(kind) : device.Deactivate(kind);
	if (!handled)
	{
		SwitchEventSource(L, on);
	}
}

// ----------------------------------------------------------------------------

int
LuaLibSystem::Open(lua_State* L)
{
	// The null entry ends the list for luaL_register and has to stay last.
	static const luaL_Reg kFunctions[] = {
		{ "__proxyindex", __proxyindex },
		{ "__proxynewindex", __proxynewindex },
		{ "__proxyregister", __proxyregister },
		{ "pathForFile", pathForFile },
		{ "pathForTable", pathForTable },
		{ "beginListener", beginListener },
		{ "endListener", endListener },
		{ "hasEventSource", hasEventSource },
		{ "getInfo", getInfo },
		{ "getTimer", getTimer },
		{ "openURL", openURL },
		{ "canOpenURL", canOpenURL },
		{ "vibrate", vibrate },
		{ "setIdleTimer", setIdleTimer },
		{ "getIdleTimer", getIdleTimer },
		{ "getPreference", getPreference },
		{ "setPreference", setPreference },
		{ "setPreferences", setPreferences },
		{ "deletePreference", deletePreference },
		{ "deletePreferences", deletePreferences },
		{ "getInputDevices", getInputDevices },
		{ "scheduleNotification", scheduleNotification },
		{ "cancelNotification", cancelNotification },
		{ "request", request },
		{ "setAccelerometerInterval", setAccelerometerInterval },
		{ "setGyroscopeInterval", setGyroscopeInterval },
		{ "setLocationAccuracy", setLocationAccuracy },
		{ "setLocationThreshold", setLocationThreshold },
		{ "setTapDelay", setTapDelay },
		{ "activate", activate },
		{ "deactivate", deactivate },
		{ nullptr, nullptr }
	};

	// The directories a script can name. pathForFile turns such a constant back into its number
	// with ToDirectory.
	static const struct
	{
			const char* name;
			int directory;
	} kDirectories[] = {
		{ "ResourceDirectory", MPlatform::ResourceDirectory },
		{ "DocumentsDirectory", MPlatform::DocumentsDirectory },
		{ "TemporaryDirectory", MPlatform::TemporaryDirectory },
		{ "CachesDirectory", MPlatform::CachesDirectory },
		{ "SystemCachesDirectory", MPlatform::SystemCachesDirectory },
		{ "PluginsDirectory", MPlatform::PluginsDirectory },
		{ "VirtualTexturesDirectory", MPlatform::VirtualTexturesDirectory },
		{ "ApplicationSupportDirectory", MPlatform::ApplicationSupportDirectory },
	};

	luaL_register(L, "system", kFunctions);
	// Replaces the two plain entries just registered by closures, because both functions find
	// their proxy through upvalues. The list is walked by a range loop and so needs no null entry.
	static const luaL_Reg kProxyFunctions[] = {
		{ "__proxyindex", __proxyindex },
		{ "__proxynewindex", __proxynewindex },
	};
	for (const luaL_Reg& f : kProxyFunctions)
	{
		// Pushes the two values that lua_pushcclosure takes off the stack as upvalues; the count
		// of 2 has to match.
		LuaProxy::PushLookupUpvalues(L);
		lua_pushcclosure(L, f.func, 2);
		lua_setfield(L, -2, f.name);
	}
	for (const auto& d : kDirectories)
	{
		// The constant is a light userdata made from a base and the directory's index, so a script
		// cannot mistake it for a path text or a number.
		lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(DirectoryConstantBase(), d.directory)));
		lua_setfield(L, -2, d.name);
	}

	// With this metatable the collector calls ReleaseNotification for a handle the script has
	// dropped.
	Lua::InitializeGCMetatable(L, kNotificationMetatable, ReleaseNotification);

	// system.orientation and system.launchOrientation are read when asked.
	luaL_newmetatable(L, "LuaLibSystem");
	// __index runs only for keys the table does not hold, so a field stored under "orientation"
	// would hide the live value. lua_setmetatable pops the metatable and leaves the library table
	// on the top as the result.
	lua_pushcfunction(L, Index);
	lua_setfield(L, -2, "__index");
	lua_setmetatable(L, -2);
	return 1;
}

// Argument 1 is the table and argument 2 the key. Unknown keys return no value, which Lua reads as
// nil.
int
LuaLibSystem::Index(lua_State* L)
{
	const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	if (key && 0 == strcmp(key, "orientation"))
	{
		lua_pushstring(L, DeviceOrientation::StringForType(DeviceFor(L).GetOrientation()));
		return 1;
	}
	if (key && 0 == strcmp(key, "launchOrientation"))
	{
		Runtime* runtime = LuaContext::GetRuntime(L);
		// Without a runtime there is no display to ask, so the text for the unknown orientation is
		// returned.
		int orientation = runtime ? runtime->GetDisplay().GetLaunchOrientation() : DeviceOrientation::kUnknown;
		lua_pushstring(L, DeviceOrientation::StringForType(orientation));
		return 1;
	}
	return 0;
}

// Runs when the handle is collected. A null means the handle no longer holds a notification, so
// the platform is not asked to release one.
int
LuaLibSystem::ReleaseNotification(lua_State* L)
{
	void* notification = Lua::ReleaseUserdata(L, 1, kNotificationMetatable);
	if (notification)
	{
		PlatformFor(L).ReleaseNotification(notification);
	}
	return 0;
}

// The platform reads the arguments itself, from index 1 on. The script gets a handle to pass to
// cancelNotification, or nil when nothing was scheduled.
int
LuaLibSystem::scheduleNotification(lua_State* L)
{
	OrvaneLuaWarning(L, "system.scheduleNotification: This function has been deprecated, use 'plugin.notifications' instead.");
	void* notification = PlatformFor(L).CreateAndScheduleNotification(L, 1);
	if (!notification)
	{
		lua_pushnil(L);
		return 1;
	}
	Lua::PushUserdata(L, notification, kNotificationMetatable);
	return 1;
}

int
LuaLibSystem::cancelNotification(lua_State* L)
{
	OrvaneLuaWarning(L, "system.cancelNotification: This function has been deprecated, use 'plugin.notifications' instead.");
	int type = lua_type(L, 1);
	// Only a call with no argument at all cancels all notifications. An explicit nil is kept
	// apart, so a script that passes an empty variable does not cancel them by accident.
	if (type == LUA_TNONE)
	{
		PlatformFor(L).CancelNotification(nullptr);
		return 0;
	}
	// Values of other types are ignored before the userdata check.
	if (type != LUA_TUSERDATA && type != LUA_TNIL) { return 0; }

	void* notification = Lua::CheckUserdata(L, 1, kNotificationMetatable);
	// A notification already released by the collector is gone: nothing to
	// cancel, and a null here would cancel them all.
	if (notification) { PlatformFor(L).CancelNotification(notification); }
	return 0;
}

int
LuaLibSystem::request(lua_State* L)
{
	int count = lua_gettop(L);
	// This only logs; a missing argument also fails the type test below, which is where the
	// function returns false.
	if (count < 1)
	{
		OrvaneLuaError(L, "system.request() expects at least one parameter (action name)");
	}
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		OrvaneLuaError(L, "system.request() expects a string as parameter #1 (got %s)", luaL_typename(L, 1));
		// No action to hand on: the platform is never asked about a null name.
		lua_pushboolean(L, 0);
		return 1;
	}
	// Index 0 tells the platform that there is no options table; a second argument of another type
	// is treated the same way.
	int options = lua_istable(L, 2) ? 2 : 0;
	lua_pushboolean(L, PlatformFor(L).RequestSystem(L, lua_tostring(L, 1), options));
	return 1;
}

// Compares exactly, upper and lower case included. Both a null name and an unknown one give -1,
// and the callers test the sign, so null can be passed straight from EventSourceName.
int
LuaLibSystem::EventTypeForName(const char* name)
{
	static const struct
	{
			const char* name;
			int type;
	} kTypes[] = {
		{ "orientation", MPlatformDevice::kOrientationEvent },
		{ "accelerometer", MPlatformDevice::kAccelerometerEvent },
		{ "gyroscope", MPlatformDevice::kGyroscopeEvent },
		{ "location", MPlatformDevice::kLocationEvent },
		{ "heading", MPlatformDevice::kHeadingEvent },
		{ "multitouch", MPlatformDevice::kMultitouchEvent },
		{ "collision", MPlatformDevice::kCollisionEvent },
		{ "preCollision", MPlatformDevice::kPreCollisionEvent },
		{ "postCollision", MPlatformDevice::kPostCollisionEvent },
		{ "particleCollision", MPlatformDevice::kParticleCollisionEvent },
		{ "key", MPlatformDevice::kKeyEvent },
		{ "inputDeviceStatus", MPlatformDevice::kInputDeviceStatusEvent },
		{ "mouse", MPlatformDevice::kMouseEvent },
	};

	if (!name)
	{
		return -1;
	}
	for (const auto& t : kTypes)
	{
		if (0 == strcmp(name, t.name))
		{
			return t.type;
		}
	}
	return -1;
}

// ----------------------------------------------------------------------------
// Display objects read and write the keys their proxy tables do not hold
// through these: reads ask the class's property table, then the extension,
// then the registered Lua class; writes ask the extension first.

int
LuaLibSystem::__proxyindex(lua_State* L)
{
	// The proxy is found through the upvalues that Open attached. When the proxy has no owner, the
	// read gives nil rather than an error.
	LuaProxy* proxy = LuaProxy::GetProxyByUpvalues(L, 1);
	MLuaProxyOwner* owner = proxy ? proxy->GetProxyOwner() : nullptr;
	if (!owner)
	{
		return 0;
	}
	if (lua_isnil(L, 2))
	{
		return luaL_error(L, "ERROR: nil key supplied for property lookup.");
	}
	// Null for a key that is not a string. The hot lookup is then skipped, while the class lookup
	// at the end still uses the original key at index 2.
	const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;

	// A count above 0 means a value was pushed, and it is returned at once; so the earlier source
	// wins when two know the same key.
	int count = key ? proxy->Delegate().HotValueForKey(L, *owner, key) : 0;
	if (count > 0)
	{
		return count;
	}
	count = proxy->Delegate().ValueForKey(L, *owner, key, false);
	if (count > 0)
	{
		return count;
	}
	const LuaProxyVTable* extensions = proxy->GetExtensionsDelegate();
	count = extensions ? extensions->ValueForKey(L, *owner, key, false) : 0;
	if (count > 0)
	{
		return count;
	}

	// Read raw, because an ordinary read of a missing "_class" from the proxy table would come
	// back into this function.
	lua_pushliteral(L, "_class");
	lua_rawget(L, 1);
	if (!lua_istable(L, -1))
	{
		return 0;
	}
	lua_pushvalue(L, 2);
	// Not a raw read, so a metatable of the class takes part and inherited members are found.
	lua_gettable(L, -2);
	return 1;
}

// The extension is asked first, then the hot properties, then the class's property table. The
// first that accepts the value ends the write; a value none of them takes is stored in the proxy
// table itself.
int
LuaLibSystem::__proxynewindex(lua_State* L)
{
	LuaProxy* proxy = LuaProxy::GetProxyByUpvalues(L, 1);
	MLuaProxyOwner* owner = proxy ? proxy->GetProxyOwner() : nullptr;
	if (!owner)
	{
		return 0;
	}
	// A number key is stored under its text, as property tables see it.
	int keyType = lua_type(L, 2);
	if (keyType == LUA_TNUMBER)
	{
		// For a write to t[5] this puts "5" at index 2, and the raw store at the end uses it as
		// well.
		lua_pushstring(L, lua_tostring(L, 2));
		lua_replace(L, 2);
	}
	const char* key = keyType == LUA_TSTRING || keyType == LUA_TNUMBER ? lua_tostring(L, 2) : nullptr;

	const LuaProxyVTable* extensions = proxy->GetExtensionsDelegate();
	if (extensions && extensions->SetValueForKey(L, *owner, key, 3))
	{
		return 0;
	}
	if (key && proxy->Delegate().SetHotValueForKey(L, *owner, key, 3))
	{
		return 0;
	}
	if (proxy->Delegate().SetValueForKey(L, *owner, key, 3))
	{
		return 0;
	}
	// lua_rawset takes key and value from the top, so leftovers above index 3 have to go first.
	// Storing raw keeps the write from calling __newindex again.
	lua_settop(L, 3);
	lua_rawset(L, 1);
	return 0;
}

int
LuaLibSystem::__proxyregister(lua_State* L)
{
	// Answers true only for a text or number name together with a table. Registering a name again
	// replaces its table.
	bool registered = lua_isstring(L, 1) && lua_istable(L, 2);
	if (registered)
	{
		// Number names are stored under their text: integer keys of the registry
		// belong to its references.
		lua_pushstring(L, lua_tostring(L, 1));
		lua_pushvalue(L, 2);
		lua_rawset(L, LUA_REGISTRYINDEX);
	}
	lua_pushboolean(L, registered);
	return 1;
}

// ----------------------------------------------------------------------------

int
LuaLibSystem::pathForFile(lua_State* L)
{
	// The resource directory stands when no base is given, and also after the warning about a base
	// of the wrong type; the call is not refused.
	int directory = MPlatform::ResourceDirectory;
	int baseType = lua_type(L, 2);
	if (LUA_TLIGHTUSERDATA == baseType)
	{
		directory = ToDirectory(L, 2);
	}
	else if (LUA_TNIL != baseType && LUA_TNONE != baseType)
	{
		OrvaneLuaWarning(L, "system.pathForFile: invalid base directory (expected constant got a %s)", lua_typename(L, baseType));
	}

	unsigned int flags = MPlatform::kDefaultPathFlags;
	// Only a third argument that is true asks for the file to exist; nil and false keep the
	// default flags.
	if (!lua_isnone(L, 3) && lua_toboolean(L, 3))
	{
		flags = MPlatform::kTestFileExists;
	}
	return PushPath(L, "system.pathForFile", 1, directory, flags);
}

int
LuaLibSystem::pathForTable(lua_State* L)
{
	return PushPathForTable(L, 1, nullptr, "system.pathForTable");
}

int
LuaLibSystem::beginListener(lua_State* L)
{
	SwitchEventSource(L, true);
	return 0;
}

int
LuaLibSystem::endListener(lua_State* L)
{
	SwitchEventSource(L, false);
	return 0;
}

int
LuaLibSystem::hasEventSource(lua_State* L)
{
	int type = EventTypeForName(EventSourceName(L));
	// The sign is tested first, so the device is not asked about an unknown name and the answer is
	// false.
	lua_pushboolean(L, type >= 0 && DeviceFor(L).HasEventSource(type));
	return 1;
}

int
LuaLibSystem::openURL(lua_State* L)
{
	const char* url = CheckURL(L, "openURL");
	bool opened = url && PlatformFor(L).OpenURL(url);
	// CheckURL has already warned about an unusable argument, so this warning is kept for a URL
	// the platform failed to open.
	if (url && !opened)
	{
		OrvaneLuaWarning(L, "system.openURL() failed to open URL: %s", url);
	}
	lua_pushboolean(L, opened);
	return 1;
}

int
LuaLibSystem::canOpenURL(lua_State* L)
{
	const char* url = CheckURL(L, "canOpenURL");
	// Three answers come out of one number: below 0 gives nil, for a bad argument or a platform
	// that cannot tell; 0 gives false; above 0 gives true.
	int answer = url ? PlatformFor(L).CanOpenURL(url) : -1;
	if (answer < 0)
	{
		lua_pushnil(L);
	}
	else
	{
		lua_pushboolean(L, answer > 0);
	}
	return 1;
}

int
LuaLibSystem::vibrate(lua_State* L)
{
	// An argument that is not a string, a number included, is handed on as null.
	const char* type = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
	const char* style = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	DeviceFor(L).Vibrate(type, style);
	return 0;
}

int
LuaLibSystem::setIdleTimer(lua_State* L)
{
	PlatformFor(L).SetIdleTimer(lua_toboolean(L, 1) != 0);
	return 0;
}

int
LuaLibSystem::getIdleTimer(lua_State* L)
{
	lua_pushboolean(L, PlatformFor(L).GetIdleTimer());
	return 1;
}

int
LuaLibSystem::getInputDevices(lua_State* L)
{
	MPlatform& platform = PlatformFor(L);
	// The connected devices are copied into a collection of this call, so the loop runs over a
	// fixed set.
	InputDeviceCollection connected(platform.GetAllocator());
	platform.GetDevice().GetInputDeviceManager().GetDevices().CopyConnectedDevicesTo(connected);

	lua_createtable(L, connected.GetCount(), 0);
	for (int i = 0; i < connected.GetCount(); i++)
	{
		// PushTo has to leave one value on the top, which lua_rawseti takes; device 0 goes to Lua
		// index 1.
		connected.GetByIndex(i)->PushTo(L);
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}

int
LuaLibSystem::setAccelerometerInterval(lua_State* L)
{
	// Despite the name the script passes a frequency in Hz, and CheckFrequency keeps it within 10
	// to 100.
	DeviceFor(L).SetAccelerometerInterval(CheckFrequency(L, "system.setAccelerometerInterval()"));
	return 0;
}

int
LuaLibSystem::setGyroscopeInterval(lua_State* L)
{
	DeviceFor(L).SetGyroscopeInterval(CheckFrequency(L, "system.setGyroscopeInterval()"));
	return 0;
}

int
LuaLibSystem::setLocationAccuracy(lua_State* L)
{
	DeviceFor(L).SetLocationAccuracy(ToDistance(L));
	return 0;
}

int
LuaLibSystem::setLocationThreshold(lua_State* L)
{
	DeviceFor(L).SetLocationThreshold(ToDistance(L));
	return 0;
}

int
LuaLibSystem::setTapDelay(lua_State* L)
{
	float seconds = (float)lua_tonumber(L, 1);
	// Negative values and NaN fail the comparison and become 0.
	PlatformFor(L).SetTapDelay(seconds > 0.0f ? seconds : 0.0f);
	return 0;
}

int
LuaLibSystem::activate(lua_State* L)
{
	SwitchActivation(L, true);
	return 0;
}

int
LuaLibSystem::deactivate(lua_State* L)
{
	SwitchActivation(L, false);
	return 0;
}

int
LuaLibSystem::getTimer(lua_State* L)
{
	Runtime* runtime = LuaContext::GetRuntime(L);
	// Without a runtime the elapsed time is 0, so the script still gets a number.
	lua_pushnumber(L, runtime ? runtime->GetElapsedMS() : 0.0);
	return 1;
}

// ----------------------------------------------------------------------------

static bool
PushDeviceInfo(lua_State* L, const char* key)
{
	// Script keys that all lead to GetUniqueIdentifier, each with its own kind. This function
	// returns true once it has pushed a value and false with nothing pushed; getInfo relies on
	// that to ask the next source.
	static const struct
	{
			const char* key;
			int kind;
	} kIdentifiers[] = {
		{ "deviceID", MPlatformDevice::kDeviceIdentifier },
		{ "hardwareId", MPlatformDevice::kHardwareIdentifier },
		{ "osId", MPlatformDevice::kOSIdentifier },
		{ "macId", MPlatformDevice::kMacIdentifier },
		{ "udid", MPlatformDevice::kUdidIdentifier },
		{ "iosAdvertisingIdentifier", MPlatformDevice::kAdvertisingIdentifier },
		{ "iosIdentifierForVendor", MPlatformDevice::kIdentifierForVendor },
	};
	static const char* kEnvironments[] = { "simulator", "device", "browser" };

	const MPlatformDevice& device = DeviceFor(L);
	if (0 == strcmp(key, "name"))
	{
		lua_pushstring(L, device.GetName());
		return true;
	}
	if (0 == strcmp(key, "manufacturer"))
	{
		lua_pushstring(L, device.GetManufacturer());
		return true;
	}
	if (0 == strcmp(key, "model"))
	{
		lua_pushstring(L, device.GetModel());
		return true;
	}
	for (const auto& id : kIdentifiers)
	{
		if (0 == strcmp(key, id.key))
		{
			lua_pushstring(L, device.GetUniqueIdentifier(id.kind));
			return true;
		}
	}
	if (0 == strcmp(key, "environment"))
	{
		int environment = device.GetEnvironment();
		// A number outside the table pushes nil, as lua_pushstring does for null. The key still
		// counts as answered, so getInfo does not go on to the platform.
		bool known = environment >= 0 && environment < 3;
		lua_pushstring(L, known ? kEnvironments[environment] : nullptr);
		return true;
	}
	if (0 == strcmp(key, "platformName"))
	{
		lua_pushstring(L, device.GetPlatformName());
		return true;
	}
	if (0 == strcmp(key, "platform"))
	{
		lua_pushstring(L, device.GetPlatform());
		return true;
	}
	if (0 == strcmp(key, "platformVersion"))
	{
		lua_pushstring(L, device.GetPlatformVersion());
		return true;
	}
	return false;
}

static uint32_t
TextureMemoryUsed(lua_State* L)
{
	// The texture factory belongs to the runtime's display; without a runtime the answer is 0.
	Runtime* runtime = LuaContext::GetRuntime(L);
	return runtime ? runtime->GetDisplay().GetTextureFactory().GetTextureMemoryUsed() : 0;
}

// The store the platform's provider targets; "none" without one.
static const char*
TargetAppStore(lua_State* L)
{
	LuaContext* context = LuaContext::GetContext(L);
	// The context is tested because its handle is needed to ask for the provider. The provider and
	// its name may each be missing as well, and all three cases end as "none".
	PlatformStoreProvider* provider = context ? PlatformFor(L).GetStoreProvider(context->GetHandle()) : nullptr;
	const char* name = provider ? provider->GetTargetedStoreName() : nullptr;
	return name ? name : "none";
}

static bool
PushEngineInfo(lua_State* L, const char* key)
{
	// Only these names are passed to GetGlString, with the key itself as the name asked for.
	static const char* const kGlStrings[] = {
		"GL_VENDOR", "GL_RENDERER", "GL_VERSION", "GL_SHADING_LANGUAGE_VERSION", "GL_EXTENSIONS"
	};

	if (0 == strcmp(key, "graphicsPipelineVersion"))
	{
		lua_pushliteral(L, "2.0");
		return true;
	}
	if (0 == strcmp(key, "architectureInfo"))
	{
		lua_pushstring(L, DeviceFor(L).GetArchitectureInfo());
		return true;
	}
	if (0 == strcmp(key, "textureMemoryUsed"))
	{
		lua_pushinteger(L, (lua_Integer)TextureMemoryUsed(L));
		return true;
	}
	if (0 == strcmp(key, "maxTextureSize"))
	{
		lua_pushinteger(L, Display::GetMaxTextureSize());
		return true;
	}
	if (0 == strcmp(key, "supportsScreenCapture"))
	{
		// Answered here without asking the device.
		lua_pushboolean(L, false);
		return true;
	}
	if (0 == strcmp(key, "targetAppStore"))
	{
		lua_pushstring(L, TargetAppStore(L));
		return true;
	}
	if (0 == strcmp(key, "version"))
	{
		lua_pushliteral(L, "3.0.0");
		return true;
	}
	if (0 == strcmp(key, "build"))
	{
		lua_pushliteral(L, "2022.3674");
		return true;
	}
	for (const char* name : kGlStrings)
	{
		if (0 == strcmp(key, name))
		{
			lua_pushstring(L, Display::GetGlString(key));
			return true;
		}
	}
	if (0 == strcmp(key, "gpuSupportsHighPrecisionFragmentShaders"))
	{
		lua_pushboolean(L, Display::GetGpuSupportsHighPrecisionFragmentShaders());
		return true;
	}
	if (0 == strcmp(key, "maxVertexTextureUnits"))
	{
		// Reports 2 or 0 rather than the number of units: a display with 16 gives 2, one with 2
		// gives 0.
		lua_pushinteger(L, Display::GetMaxVertexTextureUnits() > 2 ? 2 : 0);
		return true;
	}
	return false;
}

int
LuaLibSystem::getInfo(lua_State* L)
{
	// Tests the real type, so a number is refused here although lua_tostring could turn it into
	// text.
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		OrvaneLuaError(L, "system.getInfo() takes a string as its first parameter");
		return 0;
	}

	const char* key = lua_tostring(L, 1);
	// The order decides who answers: a key found among the device facts is not looked up further,
	// and the platform sees only keys that both functions turned down.
	if (PushDeviceInfo(L, key) || PushEngineInfo(L, key))
	{
		return 1;
	}
	return PlatformFor(L).PushSystemInfo(L, key);
}

// ----------------------------------------------------------------------------

static const char kGetPreference[] = "system.getPreference()";
static const char kSetPreferences[] = "system.setPreferences()";
static const char kDeletePreferences[] = "system.deletePreferences()";

// Names travel to the platform as C texts: one that starts with a NUL byte
// would be stored under the empty name and could never be read back.
static bool
IsNonEmptyString(lua_State* L, int index)
{
	// The strict type test also keeps lua_tostring away from number keys. It would convert such a
	// key in place, and lua_next in setPreferences could then lose its position.
	return lua_type(L, index) == LUA_TSTRING && lua_tostring(L, index)[0] != '\0';
}

// The requested value type, or -1 after logging why there is none.
static int
RequestedPreferenceType(lua_State* L, int index)
{
	int type = lua_type(L, index);
	// A missing type, or nil, means the value is read as text.
	if (LUA_TNONE == type || LUA_TNIL == type)
	{
		return PreferenceValue::kTypeString;
	}
	if (LUA_TSTRING != type)
	{
		OrvaneLuaError(L, "%s argument 3 must be set to a string", kGetPreference);
		return -1;
	}

	const char* name = lua_tostring(L, index);
	if (0 == strcmp(name, "boolean")) { return PreferenceValue::kTypeBoolean; }
	// Numbers are requested as doubles, whatever numeric type was stored.
	if (0 == strcmp(name, "number")) { return PreferenceValue::kTypeFloatDouble; }
	if (0 == strcmp(name, "string")) { return PreferenceValue::kTypeString; }
	OrvaneLuaError(L, "%s argument 3 was set to unknown/unsupported value type name '%s'.", kGetPreference, name);
	return -1;
}

// The platform's locale kind for a read-only locale preference, -1 for the others.
static int
LocaleKind(const char* category, const char* key)
{
	// For ("locale", "country") this gives kLocaleCountry. An unknown key in the same category
	// gives -1, and ReadPreference then looks among the stored preferences.
	if (0 == strcmp(category, "locale"))
	{
		if (0 == strcmp(key, "identifier")) { return MPlatform::kLocaleIdentifier; }
		if (0 == strcmp(key, "language")) { return MPlatform::kLocaleLanguage; }
		if (0 == strcmp(key, "country")) { return MPlatform::kLocaleCountry; }
		return -1;
	}
	if (0 == strcmp(category, "ui") && 0 == strcmp(key, "language"))
	{
		return MPlatform::kUILanguage;
	}
	return -1;
}

// Goes by the category alone, so keys that LocaleKind does not know are closed to writing as well.
static bool
IsReadOnlyCategory(const char* category)
{
	return 0 == strcmp(category, "locale") || 0 == strcmp(category, "ui");
}

static Preference::ReadValueResult
ReadPreference(lua_State* L, const char* category, const char* key)
{
	MPlatform& platform = PlatformFor(L);
	int kind = LocaleKind(category, key);
	if (kind < 0)
	{
		return platform.GetPreference(category, key);
	}

	String text(platform.GetAllocator());
	platform.GetLocalePreference(kind, text);
	// An empty text counts as not found, which getPreference answers with nil and no message.
	if (text.IsEmpty())
	{
		return Preference::ReadValueResult::kPreferenceNotFound;
	}
	return Preference::ReadValueResult::SucceededWith(PreferenceValue(text.GetString()));
}

// The C library's current locale, so that numbers read as text use the
// user's decimal separator.
static std::locale
CurrentLocale()
{
	// With a null second argument setlocale only reports the current locale and changes nothing.
	const char* name = setlocale(LC_ALL, nullptr);
	if (Kav_StringIsEmpty(name))
	{
		return std::locale::classic();
	}
	try
	{
		// This constructor throws std::runtime_error for a name it cannot use; the classic locale
		// then takes over, so a read does not fail because of it.
		return std::locale(name);
	}
	catch (const std::runtime_error&)
	{
		return std::locale::classic();
	}
}

static ValueResult<PreferenceValue>
ConvertPreference(const PreferenceValue& value, int type)
{
	// Only a value that is not yet text takes this path, because the locale matters just when a
	// text is made: 1.5 can come out as "1,5". A stored text and requests for a boolean or number
	// go through ToValueType.
	if (PreferenceValue::kTypeString == type && PreferenceValue::kTypeString != value.GetType())
	{
		ValueResult<SharedPtr<std::string>> text = value.ToString(CurrentLocale());
		if (text.HasFailed())
		{
			return ValueResult<PreferenceValue>::FailedWith(text.GetMessageAsSharedPtr());
		}
		return ValueResult<PreferenceValue>::SucceededWith(PreferenceValue(text.GetValue()));
	}
	return value.ToValueType((PreferenceValue::Type)type);
}

static void
PushPreferenceValue(lua_State* L, const PreferenceValue& value)
{
	// Each case asks the value for its own type, so the results are taken without testing for
	// failure.
	switch (value.GetType())
	{
		case PreferenceValue::kTypeBoolean:
			lua_pushboolean(L, value.ToBoolean().GetValue());
			break;
		case PreferenceValue::kTypeString:
		{
			SharedPtr<std::string> text = value.ToString().GetValue();
			// A null text becomes an empty Lua string. Otherwise the length is given, so a NUL
			// inside the text does not cut it short.
			if (text.IsNull()) { lua_pushliteral(L, ""); }
			else { lua_pushlstring(L, text->data(), text->size()); }
			break;
		}
		default:
			// The numeric types all go through double, so whole numbers beyond 2 to the power of
			// 53 can lose their last digits.
			lua_pushnumber(L, value.ToDouble().GetValue());
			break;
	}
}

// Logs a failed platform result as an error and a note on success as a
// warning; pushes the success flag.
static int
PushPlatformResult(lua_State* L, const char* functionName, const OperationResult& result)
{
	if (result.HasFailed())
	{
		OrvaneLuaError(L, "%s - %s", functionName, result.GetMessage());
	}
	else if (!Kav_StringIsEmpty(result.GetMessage()))
	{
		OrvaneLuaWarning(L, "%s - %s", functionName, result.GetMessage());
	}
	lua_pushboolean(L, result.HasSucceeded());
	return 1;
}

// The category of a write, or null after logging why it cannot be written.
static const char*
WritableCategory(lua_State* L, const char* functionName, const char* verb)
{
	// Nothing is pushed for Lua here; on null the callers push false themselves.
	if (!IsNonEmptyString(L, 1))
	{
		OrvaneLuaError(L, "%s - category name argument must be set to a non-empty string", functionName);
		return nullptr;
	}
	const char* category = lua_tostring(L, 1);
	// Tested after the name, since the comparison needs a real text.
	if (IsReadOnlyCategory(category))
	{
		OrvaneLuaError(L, "%s - Cannot %s category \"%s\". It is read-only.", functionName, verb, category);
		return nullptr;
	}
	return category;
}

// Checks both names and the wanted type, reads, converts, then pushes. Each failure returns nil,
// and all but a missing preference are logged as errors.
int
LuaLibSystem::getPreference(lua_State* L)
{
	if (!IsNonEmptyString(L, 1))
	{
		OrvaneLuaError(L, "%s - category name argument must be set to a non-empty string", kGetPreference);
		lua_pushnil(L);
		return 1;
	}
	if (!IsNonEmptyString(L, 2))
	{
		OrvaneLuaError(L, "%s - key name argument must be set to a non-empty string", kGetPreference);
		lua_pushnil(L);
		return 1;
	}
	int type = RequestedPreferenceType(L, 3);
	if (type < 0)
	{
		lua_pushnil(L);
		return 1;
	}

	Preference::ReadValueResult stored = ReadPreference(L, lua_tostring(L, 1), lua_tostring(L, 2));
	if (stored.HasFailed())
	{
		// A key that holds nothing is no error.
		if (!stored.WasNotFound())
		{
			OrvaneLuaError(L, "%s - %s", kGetPreference, stored.GetMessage());
		}
		lua_pushnil(L);
		return 1;
	}

	// The stored type and the wanted one may not fit, as when a word is asked for as a number; a
	// conversion that fails is logged and gives nil.
	ValueResult<PreferenceValue> converted = ConvertPreference(stored.GetValue(), type);
	if (converted.HasFailed())
	{
		OrvaneLuaError(L, "%s - %s", kGetPreference, converted.GetMessage());
		lua_pushnil(L);
		return 1;
	}
	PushPreferenceValue(L, converted.GetValue());
	return 1;
}

int
LuaLibSystem::setPreference(lua_State* L)
{
	OrvaneLuaError(L, "system.setPreference() function is not supported. Use the system.setPreferences() function instead.");
	lua_pushboolean(L, false);
	return 1;
}

// A single unusable entry does not stop the write: it is left out and the others are collected.
// The result is false when the category, the table or the platform refuses, or when no entry is
// left.
int
LuaLibSystem::setPreferences(lua_State* L)
{
	const char* category = WritableCategory(L, kSetPreferences, "write to");
	if (!category)
	{
		lua_pushboolean(L, false);
		return 1;
	}
	if (!lua_istable(L, 2))
	{
		OrvaneLuaError(L, "%s argument 2 must be set to a preference table", kSetPreferences);
		lua_pushboolean(L, false);
		return 1;
	}

	PreferenceCollection collection;
	// The pop is the loop's step, so it also runs on continue. It removes the value and leaves the
	// key, which lua_next needs to find the next entry.
	for (lua_pushnil(L); lua_next(L, 2); lua_pop(L, 1))
	{
		// Number keys and empty names are not preferences.
		if (!IsNonEmptyString(L, -2))
		{
			continue;
		}
		const char* key = lua_tostring(L, -2);
		ValueResult<PreferenceValue> value = PreferenceValue::FromLuaValue(L, -1);
		if (value.HasFailed())
		{
			OrvaneLuaWarning(L, "%s - Cannot write to preference \"%s\". %s", kSetPreferences, key, value.GetMessage());
			continue;
		}
		collection.Add(key, value.GetValue());
	}
	// Also reached when the table had entries but none was usable, for example { [3] = "x" }.
	if (collection.GetCount() <= 0)
	{
		OrvaneLuaWarning(L, "%s was given an empty preference table", kSetPreferences);
		lua_pushboolean(L, false);
		return 1;
	}
	// The whole collection goes to the platform in one call, so there is one result for all its
	// entries.
	return PushPlatformResult(L, kSetPreferences, PlatformFor(L).SetPreferences(category, collection));
}

int
LuaLibSystem::deletePreference(lua_State* L)
{
	OrvaneLuaError(L, "system.deletePreference() function is not supported. Use the system.deletePreferences() function instead.");
	lua_pushboolean(L, false);
	return 1;
}

int
LuaLibSystem::deletePreferences(lua_State* L)
{
	const char* category = WritableCategory(L, kDeletePreferences, "delete from");
	if (!category)
	{
		lua_pushboolean(L, false);
		return 1;
	}
	if (!lua_istable(L, 2))
	{
		OrvaneLuaError(L, "%s argument 2 must be set to an array of preference key strings", kDeletePreferences);
		lua_pushboolean(L, false);
		return 1;
	}

	// The names stay alive in the table, which stays on the stack.
	std::vector<const char*> names;
	// A table without array entries, such as { volume = true }, has length 0 here, so it is not
	// walked and ends at the empty-array warning.
	if (lua_objlen(L, 2) > 0)
	{
		for (lua_pushnil(L); lua_next(L, 2); lua_pop(L, 1))
		{
			// Only real strings get through, so the stored pointer is that of the table's own
			// string and not of a number converted on the stack.
			if (IsNonEmptyString(L, -1))
			{
				names.push_back(lua_tostring(L, -1));
				continue;
			}
			// A key that is no number has no position, so the warning shows 0 for it. The bad
			// entry is skipped and the rest are still deleted.
			int position = lua_type(L, -2) == LUA_TNUMBER ? (int)lua_tointeger(L, -2) : 0;
			OrvaneLuaWarning(L, "%s - preference key[%d] must be set to a non-empty string", kDeletePreferences, position);
		}
	}
	if (names.empty())
	{
		OrvaneLuaWarning(L, "%s was given an empty preference name array", kDeletePreferences);
		lua_pushboolean(L, false);
		return 1;
	}
	// The platform gets the names as an array and a length, so the vector has to live until the
	// call returns.
	return PushPlatformResult(L, kDeletePreferences, PlatformFor(L).DeletePreferences(category, names.data(), names.size()));
}

} // namespace Kav
