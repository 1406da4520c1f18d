/*
 * Maps Lua keys to the pop-up's fields: the getter returns the number of values pushed and the
 * setter whether it knew the key. A base stored here is read when Show resolves its address.
 */
#include "Kav_BrowserWebPopup.h"

#include "Kav_LuaDirectory.h"

#include "lua.h"

#include <string.h>

// The browser pop-up's Lua properties.
namespace Kav
{

int
BrowserWebPopup::GetValueForKey(lua_State* L, const char* key) const
{
	if (0 == strcmp(key, "hasBackground"))
	{
		lua_pushboolean(L, fHasBackground);
		return 1;
	}
	return 0;
}

bool
BrowserWebPopup::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (0 == strcmp(key, "baseUrl"))
	{
		// Anything else keeps the base of an earlier pop-up.
		int type = lua_type(L, valueIndex);
		if (LUA_TSTRING == type || LUA_TNUMBER == type)
		{
			fBaseUrl = lua_tostring(L, valueIndex);
		}
		else if (LUA_TLIGHTUSERDATA == type)
		{
			const char* base = LuaDirectory::DirectoryConstantBase();
			const char* value = static_cast<const char*>(lua_touserdata(L, valueIndex));
			// A directory constant is a pointer whose distance from the base is the directory's
			// number: base + 2 stores 2, and a pointer outside the range stores -1, meaning no
			// directory.
			bool isDirectory = value >= base && value < base + LuaDirectory::kNumDirectories;
			fBaseDirectory = isDirectory ? (int)(value - base) : -1;
		}
		return true;
	}
	if (0 == strcmp(key, "hasBackground"))
	{
		fHasBackground = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	return false;
}

} // namespace Kav
