/*
 * Copies a Lua table into a tree of heap nodes that can outlive the Lua state, and clones, queries
 * and frees such trees. Construction calls Read, which walks the table and passes values to
 * NewNode; for a nested table NewNode calls Read again on a fresh node. One path vector, shared by
 * the whole recursion, holds the tables being read, so cycles end. Containers delete their
 * children, so a node must have a single parent.
 */
#include "Kav_ValueNode.h"

#include "lua.h"

#include <sstream>

namespace Kav
{

DictionaryNode::DictionaryNode(lua_State* L, int index) :
	ValueNode(kDictionary)
{
	std::vector<const void*> path;
	Read(L, index, path);
}

DictionaryNode::~DictionaryNode()
{
	for (Map::iterator it = fValues.begin(); it != fValues.end(); ++it)
	{
		delete it->second;
	}
}

// Numbers are written the way a default output stream writes a double
// (six significant digits), so 1 is "1" and 0.5 is "0.5".
static bool
KeyText(lua_State* L, int index, std::string& key)
{
	switch (lua_type(L, index))
	{
		case LUA_TSTRING:
		{
			size_t length = 0;
			const char* text = lua_tolstring(L, index, &length);
			key.assign(text, length);
			return true;
		}
		case LUA_TNUMBER:
		{
			// lua_tolstring would turn a number key into a string inside the stack slot, and that
			// would confuse the lua_next call in Read.
			std::ostringstream stream;
			stream << lua_tonumber(L, index);
			key = stream.str();
			return true;
		}
		default:
			return false;
	}
}

// A table that contains itself (directly or further down) is copied once:
// the inner reference is skipped, as is nesting too deep for the Lua stack.
static bool
CanDescend(lua_State* L, int index, const std::vector<const void*>& path)
{
	const void* table = lua_topointer(L, index);
	for (size_t i = 0; i < path.size(); i++)
	{
		if (path[i] == table)
		{
			return false;
		}
	}
	// Read needs room for the key and the value that lua_next leaves on the stack.
	return lua_checkstack(L, 3) != 0;
}

ValueNode*
DictionaryNode::NewNode(lua_State* L, int index, const std::string& key, std::vector<const void*>& path)
{
	switch (lua_type(L, index))
	{
		case LUA_TBOOLEAN:
			return new BooleanNode(lua_toboolean(L, index) != 0);
		case LUA_TLIGHTUSERDATA:
			return new PointerNode(lua_touserdata(L, index));
		case LUA_TNUMBER:
			return new NumberNode(lua_tonumber(L, index));
		case LUA_TSTRING:
		{
			if (key.empty())
			{
				return NULL;
			}
			size_t length = 0;
			const char* text = lua_tolstring(L, index, &length);
			return new StringNode(std::string(text, length));
		}
		case LUA_TTABLE:
		{
			if (!CanDescend(L, index, path))
			{
				return NULL;
			}
			DictionaryNode* node = new DictionaryNode();
			node->Read(L, index, path);
			return node;
		}
		default:
			return NULL;
	}
}

void
DictionaryNode::Read(lua_State* L, int index, std::vector<const void*>& path)
{
	// The pushes below would shift a relative index; with five slots in use, -1 becomes 5.
	if (index < 0)
	{
		index = lua_gettop(L) + index + 1;
	}
	if (!lua_istable(L, index))
	{
		return;
	}
	path.push_back(lua_topointer(L, index));
	lua_pushnil(L);
	while (lua_next(L, index) != 0)
	{
		std::string key;
		ValueNode* node = KeyText(L, -2, key) ? NewNode(L, -1, key, path) : NULL;
		if (node)
		{
			// Different Lua keys can give the same text, such as 1 and "1", or 1000000 and 1000001
			// (both "1e+06"). The entry visited last wins, and the earlier node is freed.
			Map::iterator it = fValues.find(key);
			if (it != fValues.end())
			{
				delete it->second;
				it->second = node;
			}
			else
			{
				fValues[key] = node;
			}
		}
		// Drops the value but keeps the key, from which lua_next continues.
		lua_pop(L, 1);
	}
	// Only enclosing tables stay on the path, so a table referenced by two siblings is copied
	// twice.
	path.pop_back();
}

ValueNode*
DictionaryNode::Clone() const
{
	DictionaryNode* result = new DictionaryNode();
	for (Map::const_iterator it = fValues.begin(); it != fValues.end(); ++it)
	{
		result->fValues[it->first] = it->second ? it->second->Clone() : NULL;
	}
	return result;
}

ValueNode*
DictionaryNode::GetValue(const std::string& key)
{
	return fValues[key];
}

void
DictionaryNode::SetValue(const std::string& key, ValueNode* node)
{
	fValues[key] = node;
}

std::vector<std::string>
DictionaryNode::GetKeys() const
{
	std::vector<std::string> keys;
	keys.reserve(fValues.size());
	for (Map::const_iterator it = fValues.begin(); it != fValues.end(); ++it)
	{
		keys.push_back(it->first);
	}
	return keys;
}

ArrayNode::~ArrayNode()
{
	for (size_t i = 0; i < fValues.size(); i++)
	{
		delete fValues[i];
	}
}

ValueNode*
ArrayNode::Clone() const
{
	ArrayNode* result = new ArrayNode();
	for (size_t i = 0; i < fValues.size(); i++)
	{
		// Null children are kept so that indexes match the source.
		result->Append(fValues[i] ? fValues[i]->Clone() : NULL);
	}
	return result;
}

} // namespace Kav
