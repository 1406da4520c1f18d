// Reads the plugin list of build.settings in a Lua state of its own.

#include "Kav_LuaPluginList.h"

#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaPreloads.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

#include <string>
#include <vector>

namespace Kav
{

namespace
{

const char kSettingsFile[] = "build.settings";

struct Entry
{
		std::string name;
		bool hasPublisherId;
		std::string publisherId;
		std::string json;
};

struct Reading
{
		const char* platformName;
		bool hasList;
		std::vector<Entry> entries;
};

// The runtime's own loaders of the modules the file may use.
void
Preload(lua_State* S, const char* const names[], int count)
{
	lua_getglobal(S, "package");
	lua_getfield(S, -1, "preload");
	for (const luaL_Reg* entry = LuaPreloads::GetList(); entry->name; entry++)
	{
		for (int i = 0; i < count; i++)
		{
			if (0 != strcmp(entry->name, names[i])) { continue; }
			lua_pushcfunction(S, entry->func);
			lua_setfield(S, -2, entry->name);
		}
	}
	lua_pop(S, 2);
}

// The string of a value, without turning a number in the table into one.
std::string
TextOf(lua_State* S, int index)
{
	lua_pushvalue(S, index);
	size_t length = 0;
	const char* text = lua_tolstring(S, -1, &length);
	std::string result = text ? std::string(text, length) : std::string();
	lua_pop(S, 1);
	return result;
}

// Whether the entry on the top names its platforms and leaves this one out.
bool
IsLeftOut(lua_State* S, const char* platformName)
{
	lua_getfield(S, -1, "supportedPlatforms");
	bool isLeftOut = false;
	if (lua_istable(S, -1))
	{
		lua_getfield(S, -1, platformName);
		isLeftOut = !(lua_isboolean(S, -1) && lua_toboolean(S, -1));
		lua_pop(S, 1);
	}
	lua_pop(S, 1);
	return isLeftOut;
}

// Protected, in the settings state: walks settings.plugins into the reading
// (argument 1).
int
Collect(lua_State* S)
{
	Reading& reading = *static_cast<Reading*>(lua_touserdata(S, 1));
	lua_getglobal(S, "settings");
	if (!lua_istable(S, -1)) { return 0; }
	lua_getfield(S, -1, "plugins");
	if (!lua_istable(S, -1)) { return 0; }
	reading.hasList = true;

	int plugins = lua_gettop(S);
	lua_getglobal(S, "jsonEncode");
	int encode = lua_gettop(S);
	for (lua_pushnil(S); lua_next(S, plugins); lua_pop(S, 1))
	{
		if (lua_type(S, -2) != LUA_TSTRING)
		{
			Kav_Log("ERROR: Skipping invalid plugin entry in %s file", kSettingsFile);
			continue;
		}
		Entry entry;
		entry.name = TextOf(S, -2);
		if (!lua_istable(S, -1))
		{
			Kav_Log("ERROR: Plugin entry '%s' must be a table in %s file", entry.name.c_str(), kSettingsFile);
			continue;
		}
		lua_pushvalue(S, encode);
		lua_pushvalue(S, -2);
		lua_call(S, 1, 1);
		entry.json = TextOf(S, -1);
		lua_pop(S, 1);
		if (IsLeftOut(S, reading.platformName)) { continue; }

		lua_getfield(S, -1, "publisherId");
		int type = lua_type(S, -1);
		entry.hasPublisherId = type == LUA_TSTRING || type == LUA_TNUMBER;
		if (entry.hasPublisherId) { entry.publisherId = TextOf(S, -1); }
		lua_pop(S, 1);
		reading.entries.push_back(entry);
	}
	return 0;
}

// Runs build.settings in a state of its own and reads its plugins; false
// when the file does not run cleanly.
bool
ReadSettings(const char* path, Reading& reading)
{
	lua_State* S = Lua::New(true);
	if (!S) { return false; }
	static const char* const kModules[] = { "lpeg", "dkjson", "json" };
	Preload(S, kModules, 3);

	int status = luaL_loadstring(S, "jsonEncode = require('json').encode");
	if (0 == status) { status = lua_pcall(S, 0, 0, 0); }
	if (0 == status) { status = luaL_loadfile(S, path); }
	if (0 == status) { status = lua_pcall(S, 0, 0, 0); }
	if (0 == status)
	{
		lua_pushcfunction(S, &Collect);
		lua_pushlightuserdata(S, &reading);
		status = lua_pcall(S, 1, 0, 0);
	}
	if (0 != status)
	{
		const char* message = lua_tostring(S, -1);
		Kav_Log("WARNING: %s is ignored: %s", kSettingsFile, message ? message : "(error object is not a string)");
	}
	Lua::Delete(S);
	return 0 == status;
}

} // namespace

int
LuaPluginList::Read(lua_State* L, const char* path, const char* platformName, int& count)
{
	count = 0;
	Reading reading = { platformName ? platformName : "", false, std::vector<Entry>() };
	if (!ReadSettings(path, reading) || !reading.hasList) { return LUA_NOREF; }

	lua_createtable(L, (int)reading.entries.size(), 0);
	for (const Entry& entry : reading.entries)
	{
		lua_createtable(L, 0, 4);
		lua_pushlstring(L, entry.name.data(), entry.name.size());
		lua_setfield(L, -2, "pluginName");
		if (entry.hasPublisherId)
		{
			lua_pushlstring(L, entry.publisherId.data(), entry.publisherId.size());
			lua_setfield(L, -2, "publisherId");
		}
		lua_pushboolean(L, 1);
		lua_setfield(L, -2, "isSupportedOnThisPlatform");
		lua_pushlstring(L, entry.json.data(), entry.json.size());
		lua_setfield(L, -2, "json");
		lua_rawseti(L, -2, ++count);
	}
	return luaL_ref(L, LUA_REGISTRYINDEX);
}

} // namespace Kav
