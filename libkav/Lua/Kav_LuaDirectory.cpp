#include "Kav_LuaDirectory.h"

#include "Kav_FileName.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

// The directory constants point into this block: directory i is kDirectoryBase + i.
static const char kDirectoryBase[LuaDirectory::kNumDirectories] = { 0 };

// media.RemoteSource points here.
static const char kRemoteSourceBase[1] = { 0 };

// Longer file names resolve to no value at all.
static const size_t kMaxFilenameLength = 128;

static MPlatform&
PlatformFor(lua_State* L)
{
	return *LuaContext::GetPlatform(L);
}

const char*
LuaDirectory::DirectoryConstantBase()
{
	return kDirectoryBase;
}

const char*
LuaDirectory::RemoteSourceConstant()
{
	return kRemoteSourceBase;
}

int
LuaDirectory::ToDirectory(lua_State* L, int index)
{
	return ToDirectoryOrDefault(L, index, MPlatform::ResourceDirectory);
}

int
LuaDirectory::ToDirectoryOrDefault(lua_State* L, int index, int defaultDirectory)
{
	if (lua_type(L, index) != LUA_TLIGHTUSERDATA)
	{
		return defaultDirectory;
	}
	return Kav_LuaIndexForConstant(kDirectoryBase, lua_touserdata(L, index), kNumDirectories, defaultDirectory);
}

bool
LuaDirectory::IsWritableDirectory(int directory)
{
	return MPlatform::DocumentsDirectory == directory
		|| MPlatform::TemporaryDirectory == directory
		|| MPlatform::CachesDirectory == directory
		|| MPlatform::ApplicationSupportDirectory == directory;
}

bool
LuaDirectory::RefusesFileName(lua_State* L, const char* function, const char* filename)
{
	if (!FileName::LeavesBase(filename))
	{
		return false;
	}

	// Without a given name, the running function's own (as Lua called it).
	lua_Debug info;
	if (!function && lua_getstack(L, 0, &info) && lua_getinfo(L, "n", &info) && info.name)
	{
		function = info.name;
	}
	OrvaneLuaWarning(L, "%s: the file name '%s' leads out of its base directory", function ? function : "file", filename);
	return true;
}

bool
LuaDirectory::PathForFile(lua_State* L, const char* function, const char* filename, int directory, unsigned int flags,
	String& result)
{
	if (RefusesFileName(L, function, filename))
	{
		result.Set(nullptr);
		return false;
	}
	PlatformFor(L).PathForFile(filename, directory, flags, result);
	return !result.IsEmpty();
}

int
LuaDirectory::PushPathForTable(lua_State* L, int index, bool* isImage, const char* function)
{
	if (!lua_istable(L, index))
	{
		return 0;
	}

	index = Lua::Normalize(L, index);
	int top = lua_gettop(L);
	lua_getfield(L, index, "filename");
	lua_getfield(L, index, "baseDir");
	lua_getfield(L, index, "type");
	if (isImage)
	{
		*isImage = lua_type(L, -1) == LUA_TSTRING && 0 == strcmp(lua_tostring(L, -1), "image");
	}

	int count = 0;
	if (lua_isstring(L, top + 1) && lua_type(L, top + 2) == LUA_TLIGHTUSERDATA)
	{
		const char* filename = lua_tostring(L, top + 1);
		count = PushPath(L, function, filename, ToDirectory(L, top + 2), MPlatform::kDefaultPathFlags);
	}

	// Keep only the path.
	lua_replace(L, top + 1);
	lua_settop(L, top + count);
	return count;
}

int
LuaDirectory::PushPath(lua_State* L, const char* function, const char* filename, int directory, unsigned int flags)
{
	if (filename && strlen(filename) >= kMaxFilenameLength)
	{
		return 0;
	}

	MPlatform& platform = PlatformFor(L);
	String path(platform.GetAllocator());
	PathForFile(L, function, filename, directory, flags, path);
	if (path.IsEmpty())
	{
		lua_pushnil(L);
	}
	else
	{
		lua_pushstring(L, path.GetString());
	}
	return 1;
}

void
LuaDirectory::ResolvePathArguments(lua_State* L, int& index, String& result, bool& isRemote)
{
	const char* name = lua_tostring(L, index);
	++index;
	isRemote = false;
	int directory = MPlatform::ResourceDirectory;
	if (lua_type(L, index) == LUA_TLIGHTUSERDATA)
	{
		const void* value = lua_touserdata(L, index);
		++index;
		if (Kav_LuaIsConstantOf(RemoteSourceConstant(), value, 1))
		{
			isRemote = true;
			result.Set(name);
			return;
		}
		directory = Kav_LuaIndexForConstant(DirectoryConstantBase(), value,
			kNumDirectories, MPlatform::ResourceDirectory);
	}
	PathForFile(L, nullptr, name, directory, MPlatform::kDefaultPathFlags, result);
}

} // namespace Kav
