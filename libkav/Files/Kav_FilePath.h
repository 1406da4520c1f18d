#ifndef Kav_FilePath_H
#define Kav_FilePath_H

#include <stdint.h>
#include <string>

struct lua_State;

namespace Kav
{

// Payload of the "FilePath" userdata: a file name with its base directory
// code, carried between Lua functions.
class FilePath
{
	public:
		static const char kMetatableName[];

	public:
		FilePath(const char* filename, int baseDirectory);

	public:
		static int PushNewUserdata(lua_State* L, const char* filename, int baseDirectory);
		static void InitializeMetatable(lua_State* L);
		// The payload of the "FilePath" userdata at index, or null.
		static FilePath* ToFilePath(lua_State* L, int index);

		const char* GetFilename() const { return fFilename.c_str(); }
		int GetBaseDirectory() const { return fBaseDirectory; }

	private:
		static int Finalizer(lua_State* L);

	private:
		std::string fFilename;
		int32_t fBaseDirectory;
};

} // namespace Kav

#endif
