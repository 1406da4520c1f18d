/*
 * Answers Lua reads and writes of a text object's own keys and leaves the rest to the shape table,
 * its parent. A read finds the key's position through a hash kept between calls and switches on
 * it, while a write compares names one by one. "_properties" joins the text's listed names with
 * those of the parent.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_LuaLibFont.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"
#include "Kav_TextObject.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

const LuaTextObjectProxyVTable&
LuaTextObjectProxyVTable::Instance()
{
	static const LuaTextObjectProxyVTable sTable;
	return sTable;
}

// The position of a name is its case number in ValueForKey, and the count 5 is repeated there, so
// a new key goes last, with its own case and a higher count.
static const char* const kTextKeys[] = {
	"text",
	"size",
	"setMask",
	"setTextColor",
	"baselineOffset",
};

// What "_properties" lists: setMask has no value and setTextColor is the
// shape's setFillColor under another name.
static const char* const kTextListedKeys[] = {
	"text",
	"size",
	"baselineOffset",
};

int
LuaTextObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	if (IsGameKey(key))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	const TextObject& text = static_cast<const TextObject&>(ObjectOf(object));
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kTextKeys, 5, sHash).Lookup(key))
	{
		case 0:
			lua_pushstring(L, text.GetText());
			return 1;
		case 1:
			lua_pushnumber(L, text.GetSize());
			return 1;
		// The nil counts as an answer, so the key is not passed on to the shape table.
		case 2:
			lua_pushnil(L);
			return 1;
		case 3: return PushMethod(L, setFillColor);
		case 4:
			lua_pushnumber(L, text.GetBaselineOffset());
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	bool isBraced = 0 == strcmp(text.GetName(), "TextObject");
	return ListOwnThenParent(L, object, key, forListing, kTextListedKeys, 3, isBraced);
}

bool
LuaTextObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	TextObject& text = static_cast<TextObject&>(ObjectOf(object));
	if (0 == strcmp(key, "text"))
	{
		text.SetText(lua_tostring(L, valueIndex));
	}
	else if (0 == strcmp(key, "size"))
	{
		text.SetSize((float)lua_tonumber(L, valueIndex));
	}
	else if (0 == strcmp(key, "font"))
	{
		// The font is made with the text's current size, so that size has to be read before the
		// font is replaced.
		text.SetFont(LuaLibFont::CreateFont(L, *LuaContext::GetPlatform(L), valueIndex, text.GetSize()));
	}
	else
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	return true;
}

const LuaProxyVTable&
LuaTextObjectProxyVTable::Parent() const
{
	return LuaShapeObjectProxyVTable::Instance();
}

} // namespace Kav
