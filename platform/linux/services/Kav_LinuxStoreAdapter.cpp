#include "Kav_LinuxStore.h"

#include "lua.h"

namespace Kav
{

namespace
{

// A product identifier from a Lua value: strings and numbers.
bool
IdentifierAt(lua_State* L, int index, std::string& identifier)
{
	int type = lua_type(L, index);
	if (type != LUA_TSTRING && type != LUA_TNUMBER) { return false; }
	size_t length = 0;
	const char* text = lua_tolstring(L, index, &length);
	identifier.assign(text, length);
	return true;
}

} // namespace

void
LinuxStore::LoadProducts(lua_State* L, int index)
{
	if (!lua_istable(L, index)) { return; }

	std::vector<std::string> identifiers;
	int count = (int)lua_objlen(L, index);
	for (int i = 1; i <= count; i++)
	{
		lua_rawgeti(L, index, i);
		std::string identifier;
		if (IdentifierAt(L, -1, identifier)) { identifiers.push_back(identifier); }
		lua_pop(L, 1);
	}
	LoadProducts(identifiers);
}

// A string names one product; a table lists products, each an identifier or
// a table with productIdentifier.
void
LinuxStore::Purchase(lua_State* L, int index)
{
	std::vector<std::string> identifiers;
	std::string identifier;
	if (lua_type(L, index) == LUA_TSTRING)
	{
		IdentifierAt(L, index, identifier);
		identifiers.push_back(identifier);
	}
	else if (lua_istable(L, index))
	{
		int count = (int)lua_objlen(L, index);
		for (int i = 1; i <= count; i++)
		{
			lua_rawgeti(L, index, i);
			if (lua_istable(L, -1)) { lua_getfield(L, -1, "productIdentifier"); }
			else { lua_pushvalue(L, -1); }
			if (IdentifierAt(L, -1, identifier)) { identifiers.push_back(identifier); }
			lua_pop(L, 2);
		}
	}
	Purchase(identifiers);
}

} // namespace Kav
