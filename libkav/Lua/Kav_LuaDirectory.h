#ifndef Kav_LuaDirectory_H
#define Kav_LuaDirectory_H

#include <stddef.h>

struct lua_State;

namespace Kav
{

class String;

// The directory constants the Lua libraries take (system.ResourceDirectory
// and the others) and the paths of file names in them. It sits below the
// libraries so every one of them reads a base directory the same way;
// LuaLibSystem publishes the constants to Lua.
class LuaDirectory
{
	public:
		// Number of directory constants: indices 0 to 11 of the platform's path lookup.
		static constexpr int kNumDirectories = 12;

		// Directory i is the light userdata DirectoryConstantBase() + i.
		static const char* DirectoryConstantBase();
		// The light userdata media.RemoteSource: a name that is no file.
		static const char* RemoteSourceConstant();
		// The directory of a directory-constant argument; 0 (resource) otherwise.
		static int ToDirectory(lua_State* L, int index);
		static int ToDirectoryOrDefault(lua_State* L, int index, int defaultDirectory);
		static bool IsWritableDirectory(int directory);
		// Pushes the path of a {filename, baseDir} table; returns the number of
		// values pushed (0 or 1). isImage tells whether its type is "image".
		// function names the caller in the warning about a refused name.
		static int PushPathForTable(lua_State* L, int index, bool* isImage = nullptr, const char* function = nullptr);
		// The one rule for the file names games give: a name holding a NUL
		// (Lua strings may; the file system would see only the part before
		// it) and a name whose ".." components lead out of its base directory
		// have no path: true after a warning naming the function (null: the
		// running function's name as Lua called it). A null name passes.
		static bool RefusesFileName(lua_State* L, const char* function, const char* filename, size_t length);
		// The same for a C string, which cannot hold a NUL.
		static bool RefusesFileName(lua_State* L, const char* function, const char* filename);
		// The same for the string or number at index; other values pass.
		static bool RefusesFileNameAt(lua_State* L, const char* function, int index);
		// A name used as given (a full path, ".." and all, or a font name) is
		// refused only for a NUL in the string or number at index, with the
		// same warning.
		static bool RefusesNulAt(lua_State* L, const char* function, int index);
		// The platform's path of a file name in a directory, refusing such a
		// name; false (and an empty result) when there is no path.
		static bool PathForFile(lua_State* L, const char* function, const char* filename, int directory,
			unsigned int flags, String& result);
		// Pushes the platform's path of the file name at nameIndex (nil there:
		// the directory itself) in directory: nil when there is none, no value
		// when the name is too long. Returns the number pushed.
		static int PushPath(lua_State* L, const char* function, int nameIndex, int directory, unsigned int flags);
		// Reads a file name at index and an optional base directory or
		// media.RemoteSource after it; index ends after what was read. A
		// remote name is the result unchanged; a refused name gives an empty
		// result.
		static void ResolvePathArguments(lua_State* L, int& index, String& result, bool& isRemote);
};

} // namespace Kav

#endif
