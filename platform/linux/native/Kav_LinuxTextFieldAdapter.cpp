// The text field's Lua side: its properties and methods as the game reads
// and writes them.
#include "Kav_LinuxTextField.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibFont.h"
#include "Kav_LuaProxy.h"
#include "Kav_PlatformFont.h"
#include "Kav_TextObject.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

namespace
{
// For names whose numbers do not follow from their place in a list, as with the gaps in the return
// keys below.
struct NamedValue
{
		const char* name;
		int value;
};

// Keyboard kinds by name, in the order of their numbers; "no-emoji" is the
// default keyboard with the emoji filter on.
const char* const kKeyboardNames[] = {
	"default",
	"UIKeyboardTypeASCIICapable",
	"UIKeyboardTypeNumbersAndPunctuation",
	"url",
	"number",
	"phone",
	"UIKeyboardTypeNamePhonePad",
	"email",
	"decimal",
	"UIKeyboardTypeTwitter",
	"UIKeyboardTypeWebSearch",
};
// Taken from the array, so adding a name widens the search by itself and an index found there
// stays valid for reading the name back.
const int kNumKeyboards = sizeof(kKeyboardNames) / sizeof(kKeyboardNames[0]);

// A name missing from this table leaves the return key type at 0.
const NamedValue kReturnKeys[] = {
	{ "go", 1 },
	{ "join", 3 },
	{ "next", 4 },
	{ "route", 5 },
	{ "search", 6 },
	{ "send", 7 },
	{ "done", 9 },
	{ "emergencycall", 10 },
};

// Setters store the index of a name and getters read the name back with it, so the order matters
// and the default must stay first.
const char* const kAutocorrectionNames[] = { "UITextAutocorrectionTypeDefault", "UITextAutocorrectionTypeNo", "UITextAutocorrectionTypeYes" };
const char* const kSpellCheckingNames[] = { "UITextSpellCheckingTypeDefault", "UITextSpellCheckingTypeNo", "UITextSpellCheckingTypeYes" };

// The index of the name in the list, 0 (the default) for anything else.
int
IndexOfName(lua_State* L, int index, const char* const names[], int count)
{
	// A number is not taken as a name, though Lua would convert it. Among the align names "right"
	// gives 2, while an unknown name or nil gives 0.
	if (lua_type(L, index) != LUA_TSTRING) { return 0; }
	const char* name = lua_tostring(L, index);
	for (int i = 0; i < count; i++)
	{
		if (strcmp(names[i], name) == 0) { return i; }
	}
	return 0;
}

bool
IsTextValue(lua_State* L, int index)
{
	// Numbers count because lua_tostring turns them into text: 5 becomes "5". Booleans, tables and
	// nil do not.
	return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER;
}


LinuxTextField*
MethodTarget(lua_State* L)
{
	if (!lua_istable(L, 1)) { return nullptr; }
	LinuxTextField* field = dynamic_cast<LinuxTextField*>(LuaProxy::GetProxyableObject(L, 1));
	// The upvalue is the kind of control the method was read from, stored by PushMethod. A method
	// taken from a field and called on a text box, or on some other object, gets null and the
	// callers do nothing.
	bool isTextBox = lua_toboolean(L, lua_upvalueindex(1)) != 0;
	return field && field->IsTextBox() == isTextBox ? field : nullptr;
}

int
setTextColor(lua_State* L)
{
	LinuxTextField* field = MethodTarget(L);
	if (!field) { return 0; }
	bool isV1 = LuaLibDisplay::DisplayFor(L).GetDefaults().IsV1Compatibility();
	uint32_t color = LuaLibDisplay::ToColor(L, 2, isV1);
	field->SetValueForKey(L, "_textColor", 0);
	lua_pushnumber(L, color);
	// The colour travels over the Lua stack: it is pushed as a number and the top index says where
	// SetValueForKey finds it.
	field->SetValueForKey(L, "_textColor", lua_gettop(L));
	return 0;
}

int
setReturnKey(lua_State* L)
{
	LinuxTextField* field = MethodTarget(L);
	if (!field) { return 0; }
	// Takes the last argument as the name. Called with the object alone, that is a table and not a
	// string, so the type goes back to 0.
	field->SetValueForKey(L, "_returnKey", lua_gettop(L));
	return 0;
}

int
setSelection(lua_State* L)
{
	LinuxTextField* field = MethodTarget(L);
	if (!field) { return 0; }
	// A missing or non-numeric argument reads as 0, so a call without positions puts the caret at
	// the start. SetSelection does the clamping.
	field->SetSelection((int)lua_tointeger(L, 2), (int)lua_tointeger(L, 3));
	return 0;
}

} // namespace

// Fonts ----------------------------------------------------------------------

void
LinuxTextField::SetFontSize(lua_State* L, int valueIndex)
{
	float s = -1.0f;
	if (lua_type(L, valueIndex) == LUA_TNUMBER)
	{
		s = (float)lua_tonumber(L, valueIndex);
		// Lua gives content units while fFont is in points: 8 at a content scale of 0.5 is stored
		// as 16.
		if (fIsFontSizeScaled) { s /= fContentScaleX; }
	}
	// Written as a negation so that NaN, like a size below 1 or a value that is not a number,
	// falls back to the standard size.
	if (!(s >= 1.0f)) { s = StandardSize(); }
	if (s > 0.0f && s != fFont->Size()) { fFont->SetSize(s); }
}

void
LinuxTextField::SetFont(lua_State* L, int valueIndex)
{
	PlatformFont* font = LuaLibFont::CheckFont(L, valueIndex);
	if (!font) { return; }
	float z = font->Size();
	if (z >= 1.0f) { z = fIsFontSizeScaled ? z / fContentScaleX : z; }
	else { z = StandardSize(); }
	// The copy is resized, not the font that was passed in. fFont is replaced only once a copy
	// exists, because the rest of the class uses it without a null check.
	PlatformFont* copy = font->Clone(fPlatform.GetAllocator());
	if (!copy) { return; }
	copy->SetSize(z);
	fFont.reset(copy);
}

// Properties -----------------------------------------------------------------

int
LinuxTextField::PushMethod(lua_State* L, const char* key) const
{
	lua_CFunction method = strcmp(key, "setTextColor") == 0 ? setTextColor
		: strcmp(key, "setReturnKey") == 0                  ? setReturnKey
		: strcmp(key, "setSelection") == 0                  ? setSelection
															: nullptr;
	if (!method) { return 0; }
	// Tells MethodTarget which kind of control the closure belongs to. Each read of the key makes
	// a new closure.
	lua_pushboolean(L, fIsTextBox ? 1 : 0);
	lua_pushcclosure(L, method, 1);
	return 1;
}

int
LinuxTextField::ValueForCommonKey(lua_State* L, const char* key) const
{
	// As in ValueForKey, the result is the number of values pushed, so 0 means the key is unknown
	// here.
	if (ValueForVisibleKey(L, key)) { return 1; }
	if (strcmp(key, "alpha") == 0)
	{
		lua_pushnumber(L, fAlpha);
		return 1;
	}
	if (strcmp(key, "hasBackground") == 0)
	{
		lua_pushboolean(L, fHasBackground ? 1 : 0);
		return 1;
	}
	return 0;
}

bool
LinuxTextField::SetValueForCommonKey(lua_State* L, const char* key, int valueIndex)
{
	if (SetValueForVisibleKey(L, key, valueIndex)) { return true; }
	if (strcmp(key, "alpha") == 0)
	{
		fAlpha = (float)lua_tonumber(L, valueIndex);
		return true;
	}
	if (strcmp(key, "hasBackground") == 0)
	{
		fHasBackground = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	return false;
}

int
LinuxTextField::ValueForKey(lua_State* L, const char* key) const
{
	if (strcmp(key, "text") == 0)
	{
		lua_pushlstring(L, fText.data(), fText.size());
		return 1;
	}
	if (strcmp(key, "size") == 0)
	{
		float size = fFont->Size();
		// The reverse of SetFontSize: 16 points at a content scale of 0.5 read back as 8.
		lua_pushnumber(L, fIsFontSizeScaled ? size * fContentScaleX : size);
		return 1;
	}
	if (strcmp(key, "font") == 0)
	{
		// Lua gets a copy, sized in content units when scaled and in points otherwise, so changing
		// it does not touch fFont.
		return LuaLibFont::PushFont(L, fIsFontSizeScaled ? NewLabelFont() : fFont->Clone(fPlatform.GetAllocator()));
	}
	if (strcmp(key, "isFontSizeScaled") == 0)
	{
		lua_pushboolean(L, fIsFontSizeScaled ? 1 : 0);
		return 1;
	}
	if (strcmp(key, "align") == 0)
	{
		lua_pushstring(L, kAlignNames[fAlign]);
		return 1;
	}
	if (strcmp(key, "placeholder") == 0)
	{
		if (fHasPlaceholder) { lua_pushstring(L, fPlaceholder.c_str()); }
		else { lua_pushnil(L); }
		return 1;
	}
	int pushed = PushMethod(L, key);
	if (pushed > 0) { return pushed; }
	// Keys below this block belong to fields only. A text box asked for "isSecure" goes straight
	// to the common keys.
	if (fIsTextBox)
	{
		if (strcmp(key, "isEditable") == 0)
		{
			lua_pushboolean(L, fIsEditable ? 1 : 0);
			return 1;
		}
		return ValueForCommonKey(L, key);
	}
	if (strcmp(key, "isSecure") == 0)
	{
		lua_pushboolean(L, fIsSecure ? 1 : 0);
		return 1;
	}
	if (strcmp(key, "inputType") == 0)
	{
		// While the filter is on it hides the keyboard kind, which is still stored.
		lua_pushstring(L, fNoEmoji ? "no-emoji" : kKeyboardNames[fKeyboardType]);
		return 1;
	}
	if (strcmp(key, "autocorrectionType") == 0)
	{
		lua_pushstring(L, kAutocorrectionNames[fAutocorrectionType]);
		return 1;
	}
	if (strcmp(key, "spellCheckingType") == 0)
	{
		lua_pushstring(L, kSpellCheckingNames[fSpellCheckingType]);
		return 1;
	}
	if (strcmp(key, "margin") == 0)
	{
		lua_pushnumber(L, kMarginPoints * fContentScaleX);
		return 1;
	}
	return ValueForCommonKey(L, key);
}

bool
LinuxTextField::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	// Whatever is written may change what is drawn.
	MarkLookDirty();
	// The methods' own settings.
	if (strcmp(key, "_textColor") == 0)
	{
		// setTextColor first calls with index 0, which stores no colour; a real stack index is
		// above 0.
		if (valueIndex > 0) { fTextColor = (uint32_t)lua_tonumber(L, valueIndex); }
		return true;
	}
	if (strcmp(key, "_returnKey") == 0)
	{
		// Reset before the search, so an unknown name does not keep the previous key.
		fReturnKeyType = 0;
		const char* name = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : "";
		for (const NamedValue& entry : kReturnKeys)
		{
			if (strcmp(entry.name, name) == 0) { fReturnKeyType = entry.value; }
		}
		return true;
	}

	if (strcmp(key, "text") == 0)
	{
		// Other types leave the text alone. The true below says that the key is known, not that
		// anything changed.
		if (IsTextValue(L, valueIndex)) { SetText(lua_tostring(L, valueIndex)); }
		return true;
	}
	if (strcmp(key, "size") == 0)
	{
		SetFontSize(L, valueIndex);
		return true;
	}
	if (strcmp(key, "font") == 0)
	{
		SetFont(L, valueIndex);
		return true;
	}
	if (strcmp(key, "isFontSizeScaled") == 0)
	{
		// The stored size stays in points. The flag changes only how sizes and fonts are converted
		// on their way to and from Lua, so "size" may read differently afterwards.
		if (lua_type(L, valueIndex) == LUA_TBOOLEAN) { fIsFontSizeScaled = lua_toboolean(L, valueIndex) != 0; }
		return true;
	}
	if (strcmp(key, "align") == 0)
	{
		fAlign = IndexOfName(L, valueIndex, kAlignNames, 3);
		return true;
	}
	if (strcmp(key, "placeholder") == 0)
	{
		// A value that is not text removes the placeholder, where the same value for "text" is
		// ignored.
		fHasPlaceholder = IsTextValue(L, valueIndex);
		fPlaceholder = fHasPlaceholder ? lua_tostring(L, valueIndex) : "";
		return true;
	}
	if (fIsTextBox)
	{
		if (strcmp(key, "isEditable") == 0)
		{
			fIsEditable = lua_toboolean(L, valueIndex) != 0;
			return true;
		}
		return SetValueForCommonKey(L, key, valueIndex);
	}
	if (strcmp(key, "isSecure") == 0)
	{
		fIsSecure = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (strcmp(key, "inputType") == 0)
	{
		bool isNoEmoji = lua_type(L, valueIndex) == LUA_TSTRING && strcmp(lua_tostring(L, valueIndex), "no-emoji") == 0;
		// Once set, the filter stays: a later keyboard kind keeps it.
		fNoEmoji = fNoEmoji || isNoEmoji;
		// "no-emoji" is not in the keyboard list, so it yields 0, the default keyboard.
		fKeyboardType = IndexOfName(L, valueIndex, kKeyboardNames, kNumKeyboards);
		return true;
	}
	if (strcmp(key, "autocorrectionType") == 0)
	{
		fAutocorrectionType = IndexOfName(L, valueIndex, kAutocorrectionNames, 3);
		return true;
	}
	if (strcmp(key, "spellCheckingType") == 0)
	{
		fSpellCheckingType = IndexOfName(L, valueIndex, kSpellCheckingNames, 3);
		return true;
	}
	return SetValueForCommonKey(L, key, valueIndex);
}

} // namespace Kav
