/*
 * Copies Lua values into heap trees of BridgeValue and builds Lua values back from such trees.
 * Reading runs through two helpers that call each other, carrying a depth, and turn a table into a
 * dictionary or, when its fields mark a file, into that file's bytes. PushValue recurses over
 * elements and entries and leaves the tree untouched. The caller owns a tree it gets from here and
 * deletes its root.
 */
#include "Kav_LuaValueBridge.h"

#include "Kav_LuaDirectory.h"
#include "Kav_RegularFile.h"

#include "lua.h"

#include <sstream>

namespace Kav
{

// Frees the whole tree below, so a child must belong to one parent.
BridgeValue::~BridgeValue()
{
	for (BridgeValue* element : elements) { delete element; }
	for (auto& entry : entries)
	{
		delete entry.first;
		delete entry.second;
	}
}

namespace
{

// Depth guard: a table that holds itself is not followed for ever.
const int kMaxDepth = 64;

BridgeValue* ToValueAtDepth(lua_State* L, int index, int depth);

// An empty file gives a data value with no bytes; null means the stream could not be opened.
BridgeValue*
ReadFile(const std::string& path)
{
	FILE* file = RegularFile::OpenStream(path.c_str());
	if (!file) { return nullptr; }
	BridgeValue* value = new BridgeValue(BridgeValue::kData);
	char buffer[8192];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;) { value->text.append(buffer, n); }
	fclose(file);
	return value;
}

BridgeValue*
ToDictionaryAtDepth(lua_State* L, int index, int depth)
{
	// The index must be absolute because the pushes below would shift a negative one. A table
	// nested at depth 65 gives null and its pair is dropped, while the outer levels survive. The
	// four slots cover key, value and the two fields read from a nested table.
	if (index < 1 || !lua_istable(L, index) || depth > kMaxDepth || !lua_checkstack(L, 4)) { return nullptr; }
	BridgeValue* dictionary = new BridgeValue(BridgeValue::kDictionary);
	lua_pushnil(L);
	while (lua_next(L, index) != 0)
	{
		int type = lua_type(L, -2);
		BridgeValue* key = nullptr;
		if (type == LUA_TSTRING || type == LUA_TNUMBER)
		{
			// Read the key by copy: lua_tostring on a number key would break lua_next.
			lua_pushvalue(L, -2);
			key = ToValueAtDepth(L, lua_gettop(L), depth + 1);
			lua_pop(L, 1);
		}
		BridgeValue* value = key ? ToValueAtDepth(L, lua_gettop(L), depth + 1) : nullptr;
		// A refused pair has a null value in either case, so the key alone is left to free.
		if (key && value) { dictionary->entries.push_back(std::make_pair(key, value)); }
		else { delete key; }
		lua_pop(L, 1);
	}
	return dictionary;
}

BridgeValue*
ToValueAtDepth(lua_State* L, int index, int depth)
{
	switch (lua_type(L, index))
	{
		case LUA_TBOOLEAN:
		{
			BridgeValue* value = new BridgeValue(BridgeValue::kBoolean);
			value->number = lua_toboolean(L, index) ? 1.0 : 0.0;
			return value;
		}
		case LUA_TNUMBER:
		{
			BridgeValue* value = new BridgeValue(BridgeValue::kNumber);
			value->number = lua_tonumber(L, index);
			return value;
		}
		case LUA_TSTRING:
		{
			BridgeValue* value = new BridgeValue(BridgeValue::kString);
			size_t length = 0;
			const char* text = lua_tolstring(L, index, &length);
			value->text.assign(text, length);
			return value;
		}
		case LUA_TTABLE:
		{
			// lua_getfield follows __index, so inherited fields count too. Here again a relative
			// index would go wrong, at the second read.
			lua_getfield(L, index, "filename");
			lua_getfield(L, index, "baseDir");
			bool isFile = lua_isstring(L, -2) && lua_type(L, -1) == LUA_TLIGHTUSERDATA;
			lua_pop(L, 2);
			if (!isFile) { return ToDictionaryAtDepth(L, index, depth); }
			if (LuaDirectory::PushPathForTable(L, index) == 0) { return nullptr; }
			// A file without a path (its name left the directory) is no value.
			if (!lua_isstring(L, -1))
			{
				lua_pop(L, 1);
				return nullptr;
			}
			// Copied before the pop, after which Lua may collect the string.
			std::string path = lua_tostring(L, -1);
			lua_pop(L, 1);
			return ReadFile(path);
		}
		default:
			return nullptr;
	}
}

} // namespace

BridgeValue*
LuaValueBridge::ToValue(lua_State* L, int index)
{
	if (index < 0 && index > LUA_REGISTRYINDEX) { index = lua_gettop(L) + index + 1; }
	return ToValueAtDepth(L, index, 0);
}

BridgeValue*
LuaValueBridge::ToDictionary(lua_State* L, int index)
{
	return ToDictionaryAtDepth(L, index, 0);
}

int
LuaValueBridge::PushValue(lua_State* L, const BridgeValue* value)
{
	if (!value || !lua_checkstack(L, 3)) { return 0; }
	switch (value->type)
	{
		case BridgeValue::kBoolean: lua_pushboolean(L, value->number != 0.0); return 1;
		case BridgeValue::kNumber: lua_pushnumber(L, value->number); return 1;
		case BridgeValue::kString: lua_pushlstring(L, value->text.data(), value->text.size()); return 1;
		case BridgeValue::kArray:
		{
			lua_createtable(L, (int)value->elements.size(), 0);
			for (size_t i = 0; i < value->elements.size(); i++)
			{
				// The unfinished table is popped so that 0 still means nothing was pushed. A
				// dictionary, by contrast, just leaves out an entry whose value fails.
				if (PushValue(L, value->elements[i]) == 0)
				{
					lua_pop(L, 1);
					return 0;
				}
				lua_rawseti(L, -2, (int)i + 1);
			}
			return 1;
		}
		case BridgeValue::kDictionary:
		{
			lua_createtable(L, 0, (int)value->entries.size());
			for (const auto& entry : value->entries)
			{
				std::string key = entry.first->text;
				if (entry.first->type == BridgeValue::kNumber)
				{
					// Number keys come back as text: 1 becomes "1" and 2.5 becomes "2.5". A
					// sequence read by ToDictionary is therefore keyed by strings after a round
					// trip.
					std::ostringstream stream;
					stream << entry.first->number;
					key = stream.str();
				}
				else if (entry.first->type != BridgeValue::kString) { continue; }
				if (PushValue(L, entry.second) == 1) { lua_setfield(L, -2, key.c_str()); }
			}
			return 1;
		}
		default:
			return 0;
	}
}

} // namespace Kav
