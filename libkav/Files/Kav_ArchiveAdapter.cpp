/*
 * Finds archive entries by name and loads them as Lua chunks straight from the mapped bytes.
 * LuaLoader passes a module name to SearchModule, which turns it into a resource name for
 * LoadResource; DoResource uses the same lookup and then runs the chunk. LoadResource pushes one
 * value, or none when there is no mapping, and SearchModule relies on that.
 */
#include "Kav_Archive.h"

#include "Kav_ArchiveReader.h"
#include "Kav_LuaContext.h"

#include "lauxlib.h"
#include "lua.h"

#include <cstring>

namespace Kav
{

int
Archive::LoadResource(lua_State* L, const char* name) const
{
	if (!fData)
	{
		return kResourceError;
	}

	ArchiveReader cursor;
	cursor.Initialize(fData, fDataLength);
	bool damaged = false;
	for (uint32_t i = 0; i < fNumEntries; i++)
	{
		const Entry& entry = fEntries[i];
		if (0 != strcmp(entry.fName, name))
		{
			continue;
		}
		if (!(entry.fOffset & kNextTagOffset))
		{
			cursor.Initialize(fData, fDataLength);
			if (!cursor.Seek(entry.fOffset, true))
			{
				damaged = true;
				continue;
			}
		}
		uint32_t tagLength;
		uint32_t size = 0;
		// An empty blob still gives a non-null pointer, so null means a wrong tag or a failed
		// read.
		const uint8_t* blob = ArchiveReader::kDataTag == cursor.ReadTag(tagLength) ? cursor.ReadData(size) : nullptr;
		if (!blob)
		{
			damaged = true;
			continue;
		}
		return luaL_loadbuffer(L, reinterpret_cast<const char*>(blob), size, name);
	}

	const char* format = damaged
		? "archive is corrupted. could not resolve resource (%s)"
		: "resource (%s) does not exist in archive";
	lua_pushfstring(L, format, name);
	return kResourceError;
}

int
Archive::DoResource(lua_State* L, const char* name, int narg) const
{
	int status = LoadResource(L, name);
	if (0 != status)
	{
		return status;
	}
	// With narg 2, the stack a, b, chunk becomes chunk, a, b, the order a Lua call needs.
	lua_insert(L, -(narg + 1));
	return LuaContext::DoCall(L, narg, 0);
}

int
Archive::SearchModule(lua_State* L, const char* module) const
{
	lua_pushfstring(L, "%s.lu", module);
	int top = lua_gettop(L);
	LoadResource(L, lua_tostring(L, top));
	// An unchanged top means nothing was pushed, so the module name stands in as the result.
	if (lua_gettop(L) == top)
	{
		lua_pushstring(L, module);
	}
	lua_remove(L, top);
	return 1;
}

int
Archive::LuaLoader(lua_State* L)
{
	const char* module = luaL_checkstring(L, 1);
	// The archive rides on the loader as its upvalue.
	const Archive* archive = static_cast<const Archive*>(lua_touserdata(L, lua_upvalueindex(1)));
	if (!archive)
	{
		// Nothing to search: require adds the module name itself to its message.
		return 1;
	}
	if (!luaL_isfilename(L, 1))
	{
		// The resource name would end at the NUL: another module's.
		lua_pushliteral(L, "\n\tno resource in the archive: the module name holds a NUL character");
		return 1;
	}
	return archive->SearchModule(L, module);
}

} // namespace Kav
