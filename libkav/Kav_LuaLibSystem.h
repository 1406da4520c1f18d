#ifndef Kav_LuaLibSystem_H
#define Kav_LuaLibSystem_H

#include "Kav_LuaDirectory.h"

struct lua_State;

namespace Kav
{

class String;

// The Lua library "system": paths in the sandbox directories, device and build
// information, preferences, event sources, the runtime clock, local
// notifications and the platform's requests. The directory constants and
// path helpers are LuaDirectory's, reached through this class too.
class LuaLibSystem : public LuaDirectory
{
	public:
		static int Open(lua_State* L);

		// A MPlatformDevice::EventType for an event-source name; -1 when unknown.
		static int EventTypeForName(const char* name);

	public:
		static int __proxyindex(lua_State* L);
		static int __proxynewindex(lua_State* L);
		static int __proxyregister(lua_State* L);
		static int pathForFile(lua_State* L);
		static int pathForTable(lua_State* L);
		static int beginListener(lua_State* L);
		static int endListener(lua_State* L);
		static int hasEventSource(lua_State* L);
		static int getInfo(lua_State* L);
		static int getTimer(lua_State* L);
		static int openURL(lua_State* L);
		static int canOpenURL(lua_State* L);
		static int vibrate(lua_State* L);
		static int setIdleTimer(lua_State* L);
		static int getIdleTimer(lua_State* L);
		static int getPreference(lua_State* L);
		static int setPreference(lua_State* L);
		static int setPreferences(lua_State* L);
		static int deletePreference(lua_State* L);
		static int deletePreferences(lua_State* L);
		static int getInputDevices(lua_State* L);
		static int scheduleNotification(lua_State* L);
		static int cancelNotification(lua_State* L);
		static int request(lua_State* L);
		static int setAccelerometerInterval(lua_State* L);
		static int setGyroscopeInterval(lua_State* L);
		static int setLocationAccuracy(lua_State* L);
		static int setLocationThreshold(lua_State* L);
		static int setTapDelay(lua_State* L);
		static int activate(lua_State* L);
		static int deactivate(lua_State* L);

	private:
		// The library table's own properties: orientation, launchOrientation.
		static int Index(lua_State* L);
		static int ReleaseNotification(lua_State* L);
};

} // namespace Kav

#endif
