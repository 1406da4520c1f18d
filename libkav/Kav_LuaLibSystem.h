#ifndef Kav_LuaLibSystem_H
#define Kav_LuaLibSystem_H

struct lua_State;

namespace Kav
{

class String;

// The Lua library "system": paths in the sandbox directories, device and build
// information, preferences, event sources, the runtime clock, local
// notifications and the platform's requests.
class LuaLibSystem
{
	public:
		// Number of directory constants: indices 0 to 11 of the platform's path lookup.
		static constexpr int kNumDirectories = 12;

		static int Open(lua_State* L);

		// Directory i is the light userdata DirectoryConstantBase() + i.
		static const char* DirectoryConstantBase();
		// The directory of a directory-constant argument; 0 (resource) otherwise.
		static int ToDirectory(lua_State* L, int index);
		static int ToDirectoryOrDefault(lua_State* L, int index, int defaultDirectory);
		static bool IsWritableDirectory(int directory);

		// A MPlatformDevice::EventType for an event-source name; -1 when unknown.
		static int EventTypeForName(const char* name);

		// Pushes the path of a {filename, baseDir} table; returns the number of
		// values pushed (0 or 1). isImage tells whether its type is "image".
		// function names the caller in the warning about a refused name.
		static int PushPathForTable(lua_State* L, int index, bool* isImage = nullptr, const char* function = nullptr);

		// A name whose ".." components lead out of its base directory has no
		// path in it: true after a warning naming the function (null: the
		// running function's name as Lua called it).
		static bool RefusesFileName(lua_State* L, const char* function, const char* filename);
		// The platform's path of a file name in a directory, refusing such a
		// name; false (and an empty result) when there is no path.
		static bool PathForFile(lua_State* L, const char* function, const char* filename, int directory,
			unsigned int flags, String& result);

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
