#include "Kav_LinuxTextField.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_Paint.h"
#include "Kav_PlatformFont.h"
#include "Kav_RectObject.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_ServiceEvent.h"

#include <glib.h>
#include <string.h>

namespace Kav
{

const char* const LinuxTextField::kAlignNames[3] = { "left", "center", "right" };

namespace
{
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
	fBackground->SetFill(Paint::NewColor(target.GetAllocator(), target.GetTextureFactory().GetDefault(), 0xffffffff));
	fBackground->SetStroke(Paint::NewColor(target.GetAllocator(), target.GetTextureFactory().GetDefault(), 0xff999999));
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
	UpdatePartTransform(*fBackground, updated);
	UpdatePartTransform(*fLabel, updated);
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

} // namespace Kav
