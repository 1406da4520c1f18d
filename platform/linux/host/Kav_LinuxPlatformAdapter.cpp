// The platform's Lua-facing calls: system information, the app's native
// properties, native.setSync/getSync, system requests and the composer pop-up.
#include "Kav_LinuxPlatform.h"

#include "Kav_LinuxComposerURL.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_Log.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <errno.h>
#include <string.h>
#include <strings.h>
#include <sys/xattr.h>

namespace Kav
{

namespace
{

// A locale text of the desktop; an empty one is an empty string.
void
PushLocaleText(lua_State* L, const LinuxPlatform& platform, int kind)
{
	String text(platform.GetAllocator());
	platform.GetLocalePreference(kind, text);
	lua_pushstring(L, text.IsEmpty() ? "" : text.GetString());
}

} // namespace

bool
LinuxPlatform::ShowPopup(lua_State* L, const char* name, int optionsIndex) const
{
	if (!CanShowPopup(name)) { return false; }
	if (optionsIndex > 0 && !lua_istable(L, optionsIndex)) { optionsIndex = 0; }

	bool isMail = strcasecmp(name, "mail") == 0;
	return OpenURL(LinuxComposerURL::Make(L, isMail, optionsIndex).c_str());
}

namespace
{

// The app properties a game can set and read back; the desktop shows none of
// them. Unknown keys are not properties.
struct NativeProperty
{
		const char* key;
		bool isBoolean;
};

const NativeProperty kNativeProperties[] = {
	{ "applicationIconBadgeNumber", false },
	{ "applicationSupportsShakeToEdit", true },
	{ "networkActivityIndicatorVisible", true },
	{ "prefersHomeIndicatorAutoHidden", true },
	{ "preferredScreenEdgesDeferringSystemGestures", true },
};

const NativeProperty*
FindNativeProperty(const char* key)
{
	for (const NativeProperty& property : kNativeProperties)
	{
		if (Kav_StringCompare(key, property.key) == 0) { return &property; }
	}
	return nullptr;
}

} // namespace

void
LinuxPlatform::SetNativeProperty(lua_State* L, const char* key, int valueIndex) const
{
	const NativeProperty* property = FindNativeProperty(key);
	if (!property)
	{
		Kav_Log("WARNING: [native.setProperty()] The native object does not support the key (%s) on this platform.\n", key);
		return;
	}
	fNativeProperties[property->key] = property->isBoolean ? lua_toboolean(L, valueIndex) : (int)lua_tointeger(L, valueIndex);
}

int
LinuxPlatform::PushNativeProperty(lua_State* L, const char* key) const
{
	const NativeProperty* property = FindNativeProperty(key);
	if (!property)
	{
		Kav_Log("WARNING: [native.getProperty()] The native object does not support the key (%s) on this platform.\n", key);
		return 0;
	}

	auto found = fNativeProperties.find(property->key);
	int value = found == fNativeProperties.end() ? 0 : found->second;
	if (property->isBoolean) { lua_pushboolean(L, value); }
	else { lua_pushinteger(L, value); }
	return 1;
}

int
LinuxPlatform::PushSystemInfo(lua_State* L, const char* key) const
{
	if (!L) { return 0; }

	if (Kav_StringCompare(key, "appName") == 0) { lua_pushstring(L, fSettings.appName.c_str()); }
	else if (Kav_StringCompare(key, "appVersionString") == 0) { lua_pushstring(L, fSettings.appVersion.c_str()); }
	else if (Kav_StringCompare(key, "bundleID") == 0) { lua_pushstring(L, fSettings.appId.c_str()); }
	else if (Kav_StringCompare(key, "darkMode") == 0) { lua_pushboolean(L, 0); }
	else if (Kav_StringCompare(key, "isoCountryCode") == 0) { PushLocaleText(L, *this, kLocaleCountry); }
	else if (Kav_StringCompare(key, "isoLanguageCode") == 0) { PushLocaleText(L, *this, kUILanguage); }
	else { lua_pushnil(L); }
	return 1;
}

namespace
{

// Whether a file is left out of backups is kept with the file, as an
// extended attribute of one byte (1: left out).
const char kBackupAttribute[] = "user.orvane.excludeFromBackup";

// The file's path and the index of the options table of native.setSync and
// native.getSync, or 0 when the arguments name no file and no options.
int
SyncArguments(lua_State* L, const MPlatform& platform, std::string& path)
{
	if (lua_type(L, 1) != LUA_TSTRING) { return 0; }

	bool hasDirectory = lua_type(L, 2) == LUA_TLIGHTUSERDATA;
	// A light userdata that is no directory constant counts as documents.
	int directory = LuaLibSystem::ToDirectoryOrDefault(L, 2, MPlatform::DocumentsDirectory);
	int options = hasDirectory ? 3 : 2;
	if (!lua_istable(L, options)) { return 0; }

	String result(platform.GetAllocator());
	if (!LuaLibSystem::RefusesFileNameAt(L, nullptr, 1))
	{
		LuaLibSystem::PathForFile(L, nullptr, lua_tostring(L, 1), directory, MPlatform::kDefaultPathFlags, result);
	}
	path = result.IsEmpty() ? "" : result.GetString();
	return options;
}

int
PushErrno(lua_State* L, int error)
{
	lua_pushboolean(L, 0);
	lua_pushfstring(L, "errno %d: %s", error, strerror(error));
	return 2;
}

} // namespace

int
LinuxPlatform::SetSync(lua_State* L) const
{
	std::string path;
	int options = SyncArguments(L, *this, path);
	if (!options) { return 0; }

	lua_getfield(L, options, "iCloudBackup");
	bool isBoolean = lua_type(L, -1) == LUA_TBOOLEAN;
	bool isBackedUp = lua_toboolean(L, -1);
	lua_pop(L, 1);
	if (!isBoolean) { return 0; }

	if (path.empty())
	{
		lua_pushboolean(L, 0);
		lua_pushnil(L);
		return 2;
	}
	const char value = isBackedUp ? 0 : 1;
	if (setxattr(path.c_str(), kBackupAttribute, &value, 1, 0) != 0) { return PushErrno(L, errno); }
	lua_pushboolean(L, 1);
	lua_pushnil(L);
	return 2;
}

int
LinuxPlatform::GetSync(lua_State* L) const
{
	std::string path;
	int options = SyncArguments(L, *this, path);
	if (!options) { return 0; }

	lua_getfield(L, options, "key");
	bool isBackupKey = lua_type(L, -1) == LUA_TSTRING && strcmp(lua_tostring(L, -1), "iCloudBackup") == 0;
	lua_pop(L, 1);
	if (!isBackupKey) { return 0; }

	char value = 0;
	ssize_t length = getxattr(path.c_str(), kBackupAttribute, &value, 1);
	// A file never marked is backed up.
	int error = length < 0 && errno != ENODATA ? errno : 0;
	lua_pushboolean(L, length <= 0 || value == 0);
	if (error) { lua_pushfstring(L, "errno %d: %s", error, strerror(error)); }
	else { lua_pushnil(L); }
	return 2;
}

bool
LinuxPlatform::RequestSystem(lua_State* L, const char* actionName, int optionsIndex) const
{
	if (Kav_StringCompare(actionName, "exitApplication") == 0)
	{
		RequestExit(0);
		return true;
	}
	if (Kav_StringCompare(actionName, "validateResourceFile") != 0 || optionsIndex <= 0 || !lua_istable(L, optionsIndex))
	{
		return false;
	}

	lua_getfield(L, optionsIndex, "filename");
	lua_getfield(L, optionsIndex, "size");
	bool valid = lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER
		&& !LuaLibSystem::RefusesNulAt(L, "validateResourceFile", -2);
	std::string filename = valid ? lua_tostring(L, -2) : "";
	float size = valid ? (float)lua_tonumber(L, -1) : -1.0f;
	lua_pop(L, 2);

	// Negative, NaN and sizes no file can have are refused before the
	// conversion to an integer.
	if (!valid || !(size >= 0.0f) || size > 9.0e18f) { return false; }
	return ValidateResourceFileSize(filename.c_str(), (long long)size);
}

} // namespace Kav
