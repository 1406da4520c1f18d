/*
 * Gives embossed text objects their Lua methods on top of what plain text objects offer. A key
 * read from Lua is looked up among five names; three give methods defined here, two run a side
 * effect and go on to the text table, and the rest go straight there. Those methods find their
 * object again from argument 1 and do nothing when it is not embossed text. Colours reach the
 * object packed into 32 bits, after each channel has been scaled according to the object's colour
 * range.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_Display.h"
#include "Kav_EmbossedTextObject.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_String.h"

#include "lua.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace Kav
{

const LuaEmbossedTextObjectProxyVTable&
LuaEmbossedTextObjectProxyVTable::Instance()
{
	static const LuaEmbossedTextObjectProxyVTable sTable;
	return sTable;
}

// The dynamic_cast gives null for another kind of display object as well as for null, so each
// caller has to test the result.
static EmbossedTextObject*
SelfEmbossed(lua_State* L)
{
	return dynamic_cast<EmbossedTextObject*>(SelfObject(L));
}

static int
setText(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (text)
	{
		text->SetText(lua_tostring(L, 2));
	}
	return 0;
}

// In content-scaled units, unlike the size property.
static int
setSize(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (text)
	{
		// A size of 20 with a ContentScaleX of 0.5 is stored as 40.
		text->SetSize((float)lua_tonumber(L, 2) / text->GetDisplay().ContentScaleX());
	}
	return 0;
}

static uint8_t
EmbossChannel(lua_State* L, int table, const char* key, bool isByteRange)
{
	lua_getfield(L, table, key);
	// The type is tested before converting, so a numeric string such as "0.5" counts as missing,
	// although lua_tonumber would accept it.
	lua_Number value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1.0;
	bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
	lua_pop(L, 1);
	// NaN has to be caught here: std::max(0.0, NaN) gives 0.0, which would turn the channel to 0
	// instead of 255.
	if (!isNumber || isnan(value))
	{
		return 255;
	}
	if (isByteRange)
	{
		return (uint8_t)std::min(255.0, std::max(0.0, trunc(value)));
	}
	// Clamped first, then rounded to nearest: 0.5 gives 127.5 + 0.5, hence 128.
	return (uint8_t)floor(std::min(1.0, std::max(0.0, (double)value)) * 255.0 + 0.5);
}

// Opaque white for whatever is missing.
static uint32_t
EmbossColor(lua_State* L, const char* key, bool isByteRange)
{
	uint32_t color = 0xffffffff;
	if (!lua_istable(L, 2))
	{
		return color;
	}
	lua_getfield(L, 2, key);
	if (lua_istable(L, -1))
	{
		int table = lua_gettop(L);
		// Red goes in the lowest byte and alpha in the highest. The operands may be evaluated in
		// any order, which is harmless because each call leaves the stack as it found it.
		color = EmbossChannel(L, table, "r", isByteRange)
			| (uint32_t)EmbossChannel(L, table, "g", isByteRange) << 8
			| (uint32_t)EmbossChannel(L, table, "b", isByteRange) << 16
			| (uint32_t)EmbossChannel(L, table, "a", isByteRange) << 24;
	}
	lua_pop(L, 1);
	return color;
}

static int
setEmbossColor(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (!text)
	{
		return 0;
	}
	bool isByteRange = IsByteColorRange(*text);
	text->SetHighlightColor(EmbossColor(L, "highlight", isByteRange));
	text->SetShadowColor(EmbossColor(L, "shadow", isByteRange));
	return 0;
}

static const char* const kEmbossedKeys[] = {
	"setText",
	"setSize",
	"setEmbossColor",
	"setTextColor",
	"setFillColor",
};

// The embossed object's own methods are new functions at each read, unlike
// the display objects' shared ones.
static int
PushNewMethod(lua_State* L, lua_CFunction method)
{
	lua_pushcfunction(L, method);
	return 1;
}

int
LuaEmbossedTextObjectProxyVTable::HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const
{
	return LuaDisplayObjectProxyVTable::HotValueForKey(L, object, key);
}

int
LuaEmbossedTextObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	static StringHash* sHash = nullptr;
	// The case numbers are positions in kEmbossedKeys, so the two have to be changed together.
	switch (HashFor(L, kEmbossedKeys, 5, sHash).Lookup(key))
	{
		case 0: return PushNewMethod(L, setText);
		case 1: return PushNewMethod(L, setSize);
		case 2: return PushNewMethod(L, setEmbossColor);
		case 3:
		case 4:
		{
			// Merely reading setTextColor or setFillColor puts highlight and shadow back to their
			// defaults, before the method is even called. Colours from setEmbossColor therefore
			// last only until the next such read.
			EmbossedTextObject& text = static_cast<EmbossedTextObject&>(ObjectOf(object));
			text.UseDefaultHighlightColor();
			text.UseDefaultShadowColor();
			return LuaTextObjectProxyVTable::ValueForKey(L, object, key, forListing);
		}
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaTextObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	String own(LuaContext::GetAllocator(L));
	// Only the first three keys are dumped here; the two colour setters are left to the text
	// table.
	DumpProperties(*this, L, object, kEmbossedKeys, 3, own);
	// The text table's own instance lists the text keys and then its parent's:
	// run on this table, it would take this table's parent (the text table)
	// for its own and list the text keys twice.
	LuaTextObjectProxyVTable::Instance().ValueForKey(L, object, key, forListing);
	const char* ownText = own.GetString() ? own.GetString() : "";
	// The parent's listing is still on top of the stack while it is formatted in. The comma
	// appears only when there are own properties, and the lua_remove below then drops the parent's
	// string from under the result.
	lua_pushfstring(L, "{ %s%s%s }", ownText, *ownText ? ", " : "", lua_tostring(L, -1));
	lua_remove(L, -2);
	return 1;
}

const LuaProxyVTable&
LuaEmbossedTextObjectProxyVTable::Parent() const
{
	return LuaTextObjectProxyVTable::Instance();
}

} // namespace Kav
