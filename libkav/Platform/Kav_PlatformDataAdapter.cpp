/*
 * Hands a platform blob to Lua as a reader closure whose one upvalue is a userdata holding the
 * blob pointer. Collecting that userdata deletes the blob.
 */
#include "Kav_PlatformData.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

namespace
{

const char kMetatableName[] = "PlatformData";

int
Finalize(lua_State* L)
{
	PlatformData** holder = (PlatformData**)luaL_checkudata(L, 1, kMetatableName);
	// Lua owns the blob outright: its count is not consulted.
	delete *holder;
	*holder = NULL;
	return 0;
}

int
ReadChunk(lua_State* L)
{
	PlatformData* data = *(PlatformData**)lua_touserdata(L, lua_upvalueindex(1));
	if (!data) { return 0; }

	size_t count = 0;
	const void* bytes = data->Read(PlatformData::kReaderChunkSize, count);
	if (!bytes || count == 0) { return 0; }

	// The explicit length keeps zero bytes inside the chunk.
	lua_pushlstring(L, (const char*)bytes, count);
	return 1;
}

} // namespace

void
PlatformData::Initialize(lua_State* L)
{
	// Fills the metatable only once, though every Push of a blob calls this.
	if (luaL_newmetatable(L, kMetatableName))
	{
		lua_pushcfunction(L, &Finalize);
		lua_setfield(L, -2, "__gc");
	}
	lua_pop(L, 1);
}

int
PlatformData::Push(PlatformData* data, lua_State* L)
{
	if (!data)
	{
		lua_pushnil(L);
		return 1;
	}

	Initialize(L);
	PlatformData** holder = (PlatformData**)lua_newuserdata(L, sizeof(PlatformData*));
	*holder = data;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
	// The closure pops the userdata and keeps it alive as its upvalue.
	lua_pushcclosure(L, &ReadChunk, 1);
	return 1;
}

} // namespace Kav
