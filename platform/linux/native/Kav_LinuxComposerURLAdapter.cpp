#include "Kav_LinuxComposerURL.h"

#include "lua.h"

namespace Kav
{

namespace
{

// The option's text, or its array's texts up to the first nil (other values
// skipped).
std::vector<std::string>
Texts(lua_State* L, int optionsIndex, const char* key)
{
	std::vector<std::string> texts;
	lua_getfield(L, optionsIndex, key);
	if (lua_type(L, -1) == LUA_TSTRING) { texts.push_back(lua_tostring(L, -1)); }
	else if (lua_istable(L, -1))
	{
		for (int i = 1;; i++)
		{
			lua_rawgeti(L, -1, i);
			int type = lua_type(L, -1);
			if (type == LUA_TSTRING) { texts.push_back(lua_tostring(L, -1)); }
			lua_pop(L, 1);
			if (type == LUA_TNIL) { break; }
		}
	}
	lua_pop(L, 1);
	return texts;
}

std::string
Text(lua_State* L, int optionsIndex, const char* key)
{
	std::string text;
	lua_getfield(L, optionsIndex, key);
	if (lua_type(L, -1) == LUA_TSTRING) { text = lua_tostring(L, -1); }
	lua_pop(L, 1);
	return text;
}

} // namespace

// Only the fields of the composer asked for are read, in the URL's order.
std::string
LinuxComposerURL::Make(lua_State* L, bool isMail, int optionsIndex)
{
	Options options;
	if (optionsIndex > 0)
	{
		options.to = Texts(L, optionsIndex, "to");
		if (isMail)
		{
			options.cc = Texts(L, optionsIndex, "cc");
			options.bcc = Texts(L, optionsIndex, "bcc");
			options.subject = Text(L, optionsIndex, "subject");
		}
		options.body = Text(L, optionsIndex, "body");
	}
	return Make(options, isMail);
}

} // namespace Kav
