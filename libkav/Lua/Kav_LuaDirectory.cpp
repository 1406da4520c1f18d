/*
 * Turns the file name and base directory arguments of Lua calls into platform paths. A directory
 * travels through Lua as a light userdata pointing into a static block, and its offset there is
 * the number the platform lookup takes. Names are checked with their Lua length while it is still
 * known, then PathForFile asks the state's platform for the path. A refused name logs a warning
 * and ends as an empty result or nil, so to the caller it looks like a file without a path.
 */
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
#include <string>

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
	// L must come from LuaContext::New: for another state GetPlatform gives null, which is
	// dereferenced here.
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
	// Only a light userdata can be a directory constant, so nil, a missing argument or a string
	// takes the default without a lookup.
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

// Without a given name, the running function's own (as Lua called it).
static const char*
FunctionName(lua_State* L, const char* function)
{
	lua_Debug info;
	// Level 0 is the running function. Lua finds a name only when the calling code shows one,
	// hence the fallback to "file".
	if (!function && lua_getstack(L, 0, &info) && lua_getinfo(L, "n", &info) && info.name)
	{
		function = info.name;
	}
	return function ? function : "file";
}

static bool
RefusesNul(lua_State* L, const char* function, const char* filename, size_t length)
{
	if (!FileName::HoldsNul(filename, length))
	{
		return false;
	}
	// The raw name would end at its NUL in a %s, so a printable form is logged instead.
	std::string shown = FileName::Printable(filename, length);
	OrvaneLuaWarning(L, "%s: the file name '%s' holds a NUL character", FunctionName(L, function), shown.c_str());
	return true;
}

// The string or number at index with its length; null for other values.
static const char*
NameAt(lua_State* L, int index, size_t& length)
{
	length = 0;
	int type = lua_type(L, index);
	return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tolstring(L, index, &length) : nullptr;
}

bool
LuaDirectory::RefusesFileName(lua_State* L, const char* function, const char* filename, size_t length)
{
	if (RefusesNul(L, function, filename, length))
	{
		return true;
	}
	// LeavesBase gets no length and so must come after the NUL check: of "a\0/../../b" a C string
	// shows only "a".
	if (FileName::LeavesBase(filename))
	{
		OrvaneLuaWarning(L, "%s: the file name '%s' leads out of its base directory", FunctionName(L, function), filename);
		return true;
	}
	return false;
}

bool
LuaDirectory::RefusesFileName(lua_State* L, const char* function, const char* filename)
{
	return RefusesFileName(L, function, filename, filename ? strlen(filename) : 0);
}

bool
LuaDirectory::RefusesFileNameAt(lua_State* L, const char* function, int index)
{
	size_t length = 0;
	const char* filename = NameAt(L, index, length);
	return RefusesFileName(L, function, filename, length);
}

bool
LuaDirectory::RefusesNulAt(lua_State* L, const char* function, int index)
{
	size_t length = 0;
	const char* path = NameAt(L, index, length);
	return RefusesNul(L, function, path, length);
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
	// The length is lost by this point, so callers holding a Lua string check it for a NUL before
	// they call.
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

	// A negative index would point elsewhere once the fields below are pushed.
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
	// baseDir is required here: a table without a directory constant gives no value, not a path in
	// the resource directory. A number passes as a filename.
	if (lua_isstring(L, top + 1) && lua_type(L, top + 2) == LUA_TLIGHTUSERDATA)
	{
		count = PushPath(L, function, top + 1, ToDirectory(L, top + 2), MPlatform::kDefaultPathFlags);
	}

	// Keep only the path.
	lua_replace(L, top + 1);
	// With top 5 the fields sit at 6 to 8 and a pushed path at 9: the replace moves it to 6 and
	// settop(6) drops the rest. When nothing was pushed, settop(5) clears all the fields.
	lua_settop(L, top + count);
	return count;
}

int
LuaDirectory::PushPath(lua_State* L, const char* function, int nameIndex, int directory, unsigned int flags)
{
	size_t length = 0;
	const char* filename = lua_isstring(L, nameIndex) ? lua_tolstring(L, nameIndex, &length) : nullptr;
	// 127 bytes still resolve; 128 push nothing, unlike a refused name, which pushes nil.
	if (filename && length >= kMaxFilenameLength)
	{
		return 0;
	}

	MPlatform& platform = PlatformFor(L);
	String path(platform.GetAllocator());
	// This check uses the Lua length and so sees a NUL that the strlen in PathForFile would miss.
	// On refusal path stays empty and nil is pushed.
	if (!RefusesFileName(L, function, filename, length))
	{
		PathForFile(L, function, filename, directory, flags, path);
	}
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
	int nameIndex = index;
	const char* name = lua_tostring(L, index);
	++index;
	isRemote = false;
	int directory = MPlatform::ResourceDirectory;
	if (lua_type(L, index) == LUA_TLIGHTUSERDATA)
	{
		const void* value = lua_touserdata(L, index);
		++index;
		// Tested before any name check: a remote name is not a file, so it may hold ".." and is
		// passed on as given.
		if (Kav_LuaIsConstantOf(RemoteSourceConstant(), value, 1))
		{
			isRemote = true;
			result.Set(name);
			return;
		}
		// Any other light userdata has already been consumed as the directory argument, with the
		// resource directory as the fallback.
		directory = Kav_LuaIndexForConstant(DirectoryConstantBase(), value,
			kNumDirectories, MPlatform::ResourceDirectory);
	}
	if (RefusesFileNameAt(L, nullptr, nameIndex))
	{
		result.Set(nullptr);
		return;
	}
	PathForFile(L, nullptr, name, directory, MPlatform::kDefaultPathFlags, result);
}

} // namespace Kav
