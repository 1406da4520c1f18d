/*
 * Carries a FilePath through Lua as a userdata whose metatable both identifies it and frees the
 * payload on collection. InitializeMetatable has to run before PushNewUserdata; otherwise the
 * userdata gets no metatable, so ToFilePath rejects it and no finalizer runs.
 */
#include "Kav_FilePath.h"

#include "Kav_Lua.h"
#include "lauxlib.h"
#include "lua.h"

#include <new>

namespace Kav
{

const char FilePath::kMetatableName[] = "FilePath";

// The userdata holds only a pointer to the payload.
int
FilePath::PushNewUserdata(lua_State* L, const char* filename, int baseDirectory)
{
	FilePath** slot = static_cast<FilePath**>(lua_newuserdata(L, sizeof(FilePath*)));
	*slot = NULL;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
	*slot = new FilePath(filename, baseDirectory);
	return 1;
}

void
FilePath::InitializeMetatable(lua_State* L)
{
	luaL_newmetatable(L, kMetatableName);
	lua_pushcfunction(L, Finalizer);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);
}

FilePath*
FilePath::ToFilePath(lua_State* L, int index)
{
	FilePath** slot = static_cast<FilePath**>(lua_touserdata(L, index));
	// lua_getmetatable pushes nothing when there is no metatable, so this exit leaves the stack
	// balanced.
	if (!slot || !lua_getmetatable(L, index))
	{
		return NULL;
	}
	luaL_getmetatable(L, kMetatableName);
	bool isFilePath = lua_rawequal(L, -1, -2) != 0;
	lua_pop(L, 2);
	return isFilePath ? *slot : NULL;
}

int
FilePath::Finalizer(lua_State* L)
{
	delete static_cast<FilePath*>(Lua::ReleaseUserdata(L, 1, kMetatableName));
	return 0;
}

} // namespace Kav
