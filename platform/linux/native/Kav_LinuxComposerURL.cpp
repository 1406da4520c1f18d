#include "Kav_LinuxComposerURL.h"

#include "lua.h"

#include <ctype.h>

namespace Kav
{

namespace
{

void
AppendEncoded(std::string& url, const std::string& text)
{
	static const char kHex[] = "0123456789ABCDEF";
	for (unsigned char c : text)
	{
		if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@' || c == '+')
		{
			url += (char)c;
			continue;
		}
		url += '%';
		url += kHex[c >> 4];
		url += kHex[c & 15];
	}
}

// The option's text, or its array's texts (non-texts skipped), joined by commas
// and encoded.
std::string
Recipients(lua_State* L, int optionsIndex, const char* key)
{
	std::string result;
	if (optionsIndex <= 0) { return result; }
	lua_getfield(L, optionsIndex, key);
	if (lua_type(L, -1) == LUA_TSTRING) { AppendEncoded(result, lua_tostring(L, -1)); }
	else if (lua_istable(L, -1))
	{
		for (int i = 1;; i++)
		{
			lua_rawgeti(L, -1, i);
			int type = lua_type(L, -1);
			if (type == LUA_TSTRING)
			{
				if (!result.empty()) { result += ','; }
				AppendEncoded(result, lua_tostring(L, -1));
			}
			lua_pop(L, 1);
			if (type == LUA_TNIL) { break; }
		}
	}
	lua_pop(L, 1);
	return result;
}

void
AppendQuery(std::string& url, const char* name, const std::string& encoded)
{
	if (encoded.empty()) { return; }
	url += url.find('?') == std::string::npos ? '?' : '&';
	url += name;
	url += '=';
	url += encoded;
}

std::string
TextOption(lua_State* L, int optionsIndex, const char* key)
{
	std::string result;
	if (optionsIndex <= 0) { return result; }
	lua_getfield(L, optionsIndex, key);
	if (lua_type(L, -1) == LUA_TSTRING) { AppendEncoded(result, lua_tostring(L, -1)); }
	lua_pop(L, 1);
	return result;
}

} // namespace

std::string
LinuxComposerURL::Make(lua_State* L, bool isMail, int optionsIndex)
{
	std::string url;
	if (isMail)
	{
		url = "mailto:" + Recipients(L, optionsIndex, "to");
		AppendQuery(url, "cc", Recipients(L, optionsIndex, "cc"));
		AppendQuery(url, "bcc", Recipients(L, optionsIndex, "bcc"));
		AppendQuery(url, "subject", TextOption(L, optionsIndex, "subject"));
		AppendQuery(url, "body", TextOption(L, optionsIndex, "body"));
		return url;
	}
	url = "sms:" + Recipients(L, optionsIndex, "to");
	AppendQuery(url, "body", TextOption(L, optionsIndex, "body"));
	return url;
}

} // namespace Kav
