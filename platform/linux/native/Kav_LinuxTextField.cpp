#include "Kav_LinuxTextField.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibNative.h"
#include "Kav_LuaProxy.h"
#include "Kav_PlatformFont.h"
#include "Kav_RectObject.h"
#include "Kav_TextObject.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"
#include "lauxlib.h"

#include <glib.h>
#include <string.h>

namespace Kav
{

namespace
{

const float kMarginPoints = 4.0f;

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
const int kNumKeyboards = sizeof(kKeyboardNames) / sizeof(kKeyboardNames[0]);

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

const char* const kAlignNames[] = { "left", "center", "right" };
const char* const kAutocorrectionNames[] = { "UITextAutocorrectionTypeDefault", "UITextAutocorrectionTypeNo", "UITextAutocorrectionTypeYes" };
const char* const kSpellCheckingNames[] = { "UITextSpellCheckingTypeDefault", "UITextSpellCheckingTypeNo", "UITextSpellCheckingTypeYes" };

// The index of the name in the list, 0 (the default) for anything else.
int
IndexOfName(lua_State* L, int index, const char* const names[], int count)
{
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
	return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER;
}

// Byte offset of the UTF-16 position (clamped to the text).
size_t
ByteOffset(const std::string& text, int units)
{
	size_t offset = 0;
	int count = 0;
	while (offset < text.size() && count < units)
	{
		gunichar c = g_utf8_get_char_validated(text.c_str() + offset, text.size() - offset);
		if (c == (gunichar)-1 || c == (gunichar)-2) { break; }
		count += c > 0xFFFF ? 2 : 1;
		offset = g_utf8_next_char(text.c_str() + offset) - text.c_str();
	}
	return offset;
}

// UTF-16 length of the code point that ends at the UTF-16 position.
int
UnitsBefore(const std::string& text, int units)
{
	size_t end = ByteOffset(text, units);
	if (end == 0) { return 0; }
	const char* previous = g_utf8_find_prev_char(text.c_str(), text.c_str() + end);
	if (!previous) { return 0; }
	return g_utf8_get_char(previous) > 0xFFFF ? 2 : 1;
}

LinuxTextField*
MethodTarget(lua_State* L)
{
	if (!lua_istable(L, 1)) { return nullptr; }
	LinuxTextField* field = dynamic_cast<LinuxTextField*>(LuaProxy::GetProxyableObject(L, 1));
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
	field->SetValueForKey(L, "_textColor", lua_gettop(L));
	return 0;
}

int
setReturnKey(lua_State* L)
{
	LinuxTextField* field = MethodTarget(L);
	if (!field) { return 0; }
	field->SetValueForKey(L, "_returnKey", lua_gettop(L));
	return 0;
}

int
setSelection(lua_State* L)
{
	LinuxTextField* field = MethodTarget(L);
	if (!field) { return 0; }
	field->SetSelection((int)lua_tointeger(L, 2), (int)lua_tointeger(L, 3));
	return 0;
}

} // namespace

LinuxTextField::LinuxTextField(const LinuxPlatform& platform, const Rect& bounds, bool isTextBox) :
	fPlatform(platform),
	fInitialBounds(bounds),
	fIsTextBox(isTextBox),
	fHasPlaceholder(false),
	fSelectionStart(0),
	fSelectionEnd(0),
	fFont(platform.CreateSystemFont(0, platform.GetStandardFontSize())),
	fContentScaleX(1.0f),
	fIsFontSizeScaled(!isTextBox),
	fIsSecure(false),
	fIsEditable(!isTextBox),
	fIsVisible(true),
	fAlpha(1.0f),
	fHasBackground(true),
	fAlign(0),
	fKeyboardType(0),
	fNoEmoji(false),
	fAutocorrectionType(0),
	fSpellCheckingType(0),
	fReturnKeyType(0),
	fTextColor(0xff000000),
	fIsLookDirty(true)
{
	fSelfBounds.SetCenterAndSize(0.0f, 0.0f, bounds.Width(), bounds.Height());
}

LinuxTextField::~LinuxTextField()
{
	// A control going away takes the keyboard focus with it, silently.
	fPlatform.ForgetKeyboardFocus(this);
}

void
LinuxTextField::GetSelfBounds(Rect& out) const
{
	out = fSelfBounds;
}

void
LinuxTextField::SetSelfBounds(float width, float height)
{
	float w = width > 0.0f ? width : fSelfBounds.Width();
	float h = height > 0.0f ? height : fSelfBounds.Height();
	fSelfBounds.SetCenterAndSize(0.0f, 0.0f, w, h);
	MarkLookDirty();
	Invalidate(kGeometryFlag | kStageBoundsFlag);
	InvalidateAncestorBounds();
}

const LuaProxyVTable&
LinuxTextField::ProxyVTable() const
{
	return fIsTextBox ? GetTextBoxObjectProxyVTable() : GetTextFieldObjectProxyVTable();
}

void
LinuxTextField::Preinitialize(const Display& display)
{
	PlatformDisplayObject::Preinitialize(display);
	fContentScaleX = display.ContentScaleX();

	// The engine draws the control itself: a framed box and its text.
	Display& target = const_cast<Display&>(display);
	fBackground.reset(RectObject::NewRect(display.GetAllocator(), fSelfBounds.Width(), fSelfBounds.Height()));
	fBackground->SetFill(LuaLibDisplay::NewColorPaint(target, 0xffffffff));
	fBackground->SetStroke(LuaLibDisplay::NewColorPaint(target, 0xff999999));
	fLabel.reset(new TextObject(target, "", fFont->Clone(fPlatform.GetAllocator()), "left",
		fSelfBounds.Width() - 2.0f * kMarginPoints * fContentScaleX, fIsTextBox ? fSelfBounds.Height() : 0.0f));
	fIsLookDirty = true;
}

void
LinuxTextField::MarkLookDirty()
{
	fIsLookDirty = true;
	Invalidate(kTransformFlag);
}

void
LinuxTextField::UpdateLook()
{
	if (!fIsLookDirty || !fLabel) { return; }
	fIsLookDirty = false;
	fBackground->SetSelfBounds(fSelfBounds.Width(), fSelfBounds.Height());
	fBackground->SetFillColor(fHasBackground ? 0xffffffff : 0x00000000);
	fBackground->SetStrokeColor(fHasBackground ? 0xff999999 : 0x00000000);
	fBackground->SetInnerStrokeWidth(1);

	bool showsPlaceholder = fText.empty() && fHasPlaceholder;
	std::string shown = showsPlaceholder ? fPlaceholder : fText;
	if (fIsSecure && !showsPlaceholder)
	{
		// One bullet per character.
		shown.clear();
		for (int i = Utf16Length(fText); i > 0; i--) { shown += "\xe2\x80\xa2"; }
	}
	fLabel->SetAlignment(kAlignNames[fAlign]);
	fLabel->SetFont(fFont->Clone(fPlatform.GetAllocator()));
	fLabel->SetText(shown.c_str());
	fLabel->SetFillColor(showsPlaceholder ? 0xffaaaaaa : fTextColor);
	fBackground->Invalidate(kGeometryFlag | kTransformFlag | kColorFlag);
	fLabel->Invalidate(kGeometryFlag | kTransformFlag | kColorFlag);
}

bool
LinuxTextField::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = PlatformDisplayObject::UpdateTransform(parentContentMatrix);
	if (!fLabel) { return updated; }
	UpdateLook();
	if (updated)
	{
		fBackground->Invalidate(kGeometryFlag | kTransformFlag);
		fLabel->Invalidate(kGeometryFlag | kTransformFlag);
	}
	fBackground->UpdateTransform(GetContentMatrix());
	fLabel->UpdateTransform(GetContentMatrix());
	return updated;
}

void
LinuxTextField::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	if (!fLabel) { return; }
	fBackground->Prepare(display);
	fLabel->Prepare(display);
}

void
LinuxTextField::Draw(Renderer& renderer) const
{
	if (!fLabel || !fIsVisible) { return; }
	fBackground->Draw(renderer);
	fLabel->Draw(renderer);
}

bool
LinuxTextField::Initialize()
{
	Vertex2 center = fInitialBounds.GetCenter();
	Translate(center.x, center.y);
	return true;
}

float
LinuxTextField::StandardSize() const
{
	return fPlatform.GetStandardFontSize();
}

bool
LinuxTextField::ContainsScreenPoint(float x, float y)
{
	if (!fIsVisible || !IsVisible() || !GetStage()) { return false; }
	Rect bounds;
	GetScreenBounds(bounds);
	return bounds.NotEmpty() && bounds.HitTest(x, y);
}

// Editing --------------------------------------------------------------------

void
LinuxTextField::BeginEditing()
{
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kBegan));
}

void
LinuxTextField::EndEditing()
{
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kEnded));
}

void
LinuxTextField::Replace(int start, int count, const std::string& replacement)
{
	std::string oldText = fText;
	size_t from = ByteOffset(fText, start);
	size_t to = ByteOffset(fText, start + count);
	fText.replace(from, to - from, replacement);
	fSelectionStart = fSelectionEnd = start + Utf16Length(replacement);
	MarkLookDirty();
	DispatchEventWithTarget(UserInputEvent(start + 1, count, replacement.c_str(), oldText.c_str(), fText.c_str()));
}

void
LinuxTextField::Type(const char* text)
{
	if (!fIsEditable || !text || !*text || !g_utf8_validate(text, -1, nullptr)) { return; }
	if (fNoEmoji && !fIsTextBox && IsFilteredText(text)) { return; }
	std::string replacement(text);
	if (!fIsTextBox)
	{
		// One line: a new line typed or pasted into a field is a space.
		for (char& c : replacement)
		{
			if (c == '\n' || c == '\r') { c = ' '; }
		}
	}
	Replace(fSelectionStart, fSelectionEnd - fSelectionStart, replacement);
}

void
LinuxTextField::DeleteBackward()
{
	if (!fIsEditable) { return; }
	if (fSelectionEnd > fSelectionStart)
	{
		Replace(fSelectionStart, fSelectionEnd - fSelectionStart, "");
		return;
	}
	int width = UnitsBefore(fText, fSelectionStart);
	if (width == 0) { return; }
	Replace(fSelectionStart - width, width, "");
}

void
LinuxTextField::Return()
{
	if (fIsTextBox)
	{
		Type("\n");
		return;
	}
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kSubmitted));
}

void
LinuxTextField::SetSelection(int start, int end)
{
	int n = Utf16Length(fText);
	if (start > n)
	{
		fSelectionStart = fSelectionEnd = n;
		return;
	}
	int e = end < 0 ? 0 : end > n ? n
								  : end;
	int s = start < 0 ? 0 : start;
	fSelectionStart = s > e ? e : s;
	fSelectionEnd = e;
}

void
LinuxTextField::SetText(const std::string& text)
{
	fText = g_utf8_validate(text.c_str(), (gssize)text.size(), nullptr) ? text : std::string();
	fSelectionStart = fSelectionEnd = Utf16Length(fText);
	MarkLookDirty();
}

bool
LinuxTextField::IsFilteredText(const char* text)
{
	for (const char* p = text; p && *p; p = g_utf8_next_char(p))
	{
		if (g_unichar_type(g_utf8_get_char(p)) == G_UNICODE_OTHER_SYMBOL) { return true; }
	}
	return false;
}

int
LinuxTextField::Utf16Length(const std::string& text)
{
	int count = 0;
	for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
	{
		count += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
	}
	return count;
}

// Fonts ----------------------------------------------------------------------

void
LinuxTextField::SetFontSize(lua_State* L, int valueIndex)
{
	float s = -1.0f;
	if (lua_type(L, valueIndex) == LUA_TNUMBER)
	{
		s = (float)lua_tonumber(L, valueIndex);
		if (fIsFontSizeScaled) { s /= fContentScaleX; }
	}
	if (!(s >= 1.0f)) { s = StandardSize(); }
	if (s > 0.0f && s != fFont->Size()) { fFont->SetSize(s); }
}

void
LinuxTextField::SetFont(lua_State* L, int valueIndex)
{
	PlatformFont* font = LuaLibNative::CheckFont(L, valueIndex);
	if (!font) { return; }
	float z = font->Size();
	if (z >= 1.0f) { z = fIsFontSizeScaled ? z / fContentScaleX : z; }
	else { z = StandardSize(); }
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
	lua_pushboolean(L, fIsTextBox ? 1 : 0);
	lua_pushcclosure(L, method, 1);
	return 1;
}

int
LinuxTextField::ValueForCommonKey(lua_State* L, const char* key) const
{
	if (strcmp(key, "isVisible") == 0)
	{
		lua_pushboolean(L, fIsVisible ? 1 : 0);
		return 1;
	}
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
	if (strcmp(key, "isVisible") == 0)
	{
		fIsVisible = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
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
		lua_pushnumber(L, fIsFontSizeScaled ? size * fContentScaleX : size);
		return 1;
	}
	if (strcmp(key, "font") == 0)
	{
		PlatformFont* font = fFont->Clone(fPlatform.GetAllocator());
		if (font && fIsFontSizeScaled) { font->SetSize(fFont->Size() * fContentScaleX); }
		return LuaLibNative::PushFont(L, font);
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
		if (valueIndex > 0) { fTextColor = (uint32_t)lua_tonumber(L, valueIndex); }
		return true;
	}
	if (strcmp(key, "_returnKey") == 0)
	{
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
