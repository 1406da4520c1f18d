/*
 * Holds a text control's UTF-8 text with its selection in UTF-16 units, and draws them with a
 * rectangle, a text object, selection boxes and a caret. Typing and deleting go through Replace,
 * which changes the text, collapses the selection and dispatches an event; caret keys and pointer
 * hits go through Select. Both only mark the look dirty, and UpdateTransform later has UpdateLook
 * bring the drawn parts up to date. Line motions and pointer hits measure a fresh layout made from
 * the label's own font and bounds. The drawn parts exist only after Preinitialize, and the drawing
 * and layout code tests fLabel to know that.
 */
#include "Kav_LinuxTextField.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_LinuxFont.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxTextLayout.h"
#include "Kav_Paint.h"
#include "Kav_PlatformFont.h"
#include "Kav_RectObject.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_ServiceEvent.h"

#include <glib.h>
#include <math.h>
#include <string.h>

namespace Kav
{

// fAlign indexes this table, so the order fixes what each alignment number means when read from
// Lua and when drawn.
const char* const LinuxTextField::kAlignNames[3] = { "left", "center", "right" };

namespace
{
// Byte offset of the UTF-16 position (clamped to the text).
size_t
ByteOffset(const std::string& text, int units)
{
	// Walks whole characters, so a position inside a surrogate pair comes out after it. In "a😀b"
	// positions 2 and 3 both give byte 5: one byte for the "a" and four for the emoji. Zero or a
	// negative position gives 0, and invalid bytes stop the walk.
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
	// The result is how far to step back: in "a😀" at position 3 the end is byte 5, the previous
	// character starts at byte 1, and the answer is 2. At the start of the text it is 0, which
	// callers take as nothing to delete or pass.
	size_t end = ByteOffset(text, units);
	if (end == 0) { return 0; }
	const char* previous = g_utf8_find_prev_char(text.c_str(), text.c_str() + end);
	if (!previous) { return 0; }
	return g_utf8_get_char(previous) > 0xFFFF ? 2 : 1;
}

// UTF-16 length of the code point that starts at the UTF-16 position.
int
UnitsAfter(const std::string& text, int units)
{
	size_t start = ByteOffset(text, units);
	// Nothing follows the end of the text, so the step is 0 there.
	if (start >= text.size()) { return 0; }
	return g_utf8_get_char(text.c_str() + start) > 0xFFFF ? 2 : 1;
}

// Packed colours: red in the lowest byte.
const uint32_t kSelectionColor = 0xfffed5b4;

} // namespace

LinuxTextField::LinuxTextField(const LinuxPlatform& platform, const Rect& bounds, bool isTextBox) :
	fPlatform(platform),
	fInitialBounds(bounds),
	fIsTextBox(isTextBox),
	fHasPlaceholder(false),
	fSelectionStart(0),
	fSelectionEnd(0),
	fIsCaretAtStart(false),
	fFont(platform.CreateSystemFont(0, platform.GetStandardFontSize())),
	fContentScaleX(1.0f),
	fIsFontSizeScaled(!isTextBox),
	fIsSecure(false),
	fIsEditable(!isTextBox),
	fAlpha(1.0f),
	fHasBackground(true),
	fAlign(0),
	fKeyboardType(0),
	fNoEmoji(false),
	fAutocorrectionType(0),
	fSpellCheckingType(0),
	fReturnKeyType(0),
	fTextColor(0xff000000),
	fNumSelectionBoxes(0),
	fIsCaretShown(false),
	fIsLookDirty(true)
{
	// Local bounds are centred on the origin. Where the control sits comes from the centre of
	// fInitialBounds, which Initialize applies as a translation.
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
	// A width or height that is not positive keeps its current value, so one of the two can be
	// changed alone.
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
	// The text wraps inside the box less a margin on both sides: 200 units wide at a content scale
	// of 0.5 leaves 200 - 2 * 4 * 0.5 = 196. A text box also passes its height; a field passes 0.
	fLabel.reset(new TextObject(target, "", NewLabelFont(), "left",
		fSelfBounds.Width() - 2.0f * kMarginPoints * fContentScaleX, fIsTextBox ? fSelfBounds.Height() : 0.0f));
	fCaret.reset(RectObject::NewRect(display.GetAllocator(), 1.0f, 1.0f));
	fCaret->SetFill(Paint::NewColor(target.GetAllocator(), target.GetTextureFactory().GetDefault(), fTextColor));
	fIsLookDirty = true;
}

void
LinuxTextField::MarkLookDirty()
{
	// Only records the change, so several property writes before the next update cost one rebuild.
	fIsLookDirty = true;
	Invalidate(kTransformFlag);
}

void
LinuxTextField::UpdateLook()
{
	if (!fIsLookDirty || !fLabel) { return; }
	// Cleared before the work starts: UpdateSelectionLook below calls NewCaretLayout, which calls
	// UpdateLook again, and a flag still set would make that recurse without end.
	fIsLookDirty = false;
	fBackground->SetSelfBounds(fSelfBounds.Width(), fSelfBounds.Height());
	fBackground->SetFillColor(fHasBackground ? 0xffffffff : 0x00000000);
	fBackground->SetStrokeColor(fHasBackground ? 0xff999999 : 0x00000000);
	fBackground->SetInnerStrokeWidth(1);

	bool showsPlaceholder = fText.empty() && fHasPlaceholder;
	std::string shown = showsPlaceholder ? fPlaceholder : ShownText();
	fLabel->SetAlignment(kAlignNames[fAlign]);
	// A new font renders the text again: only when it changed, not for
	// every move of the caret.
	const PlatformFont* drawn = fLabel->GetFont();
	// The label's font is in content units and fFont in points, so the sizes are compared after
	// scaling: 16 points at a scale of 0.5 should match a drawn size of 8.
	if (!drawn || drawn->Size() != fFont->Size() * fContentScaleX || strcmp(drawn->Name(), fFont->Name()) != 0)
	{
		fLabel->SetFont(NewLabelFont());
	}
	fLabel->SetText(shown.c_str());
	fLabel->SetFillColor(showsPlaceholder ? 0xffaaaaaa : fTextColor);
	fBackground->Invalidate(kGeometryFlag | kTransformFlag | kColorFlag);
	fLabel->Invalidate(kGeometryFlag | kTransformFlag | kColorFlag);
	// Comes last because the selection is measured from the label's font and bounds as just
	// updated.
	UpdateSelectionLook();
}

RectObject&
LinuxTextField::SelectionBoxAt(size_t index)
{
	// Adds at most one box per call, so indexes must be asked for in rising order with no gaps.
	if (index >= fSelectionBoxes.size())
	{
		Display& display = fLabel->GetDisplay();
		fSelectionBoxes.emplace_back(RectObject::NewRect(display.GetAllocator(), 1.0f, 1.0f));
		fSelectionBoxes.back()->SetFill(
			Paint::NewColor(display.GetAllocator(), display.GetTextureFactory().GetDefault(), kSelectionColor));
	}
	return *fSelectionBoxes[index];
}

// The selection's boxes go under the text, the caret over it; an empty
// selection is the caret, shown where the text can be edited.
void
LinuxTextField::UpdateSelectionLook()
{
	// Both are reset first, so each early return below leaves no stale box or caret on screen.
	fNumSelectionBoxes = 0;
	fIsCaretShown = false;
	if (!HasKeyboardFocus()) { return; }
	Rect bounds;
	float sx = 1.0f;
	float sy = 1.0f;
	std::unique_ptr<LinuxTextLayout> layout = NewCaretLayout(bounds, sx, sy);
	if (!layout) { return; }
	auto place = [&](RectObject& rect, const LinuxTextLayout::Box& box)
	{
		// The layout works in pixels, and sx and sy turn those into content units. A box at x 10,
		// 20 wide, with sx 0.5 and xMin -50 becomes 10 wide with its centre at -50 + 20 * 0.5 =
		// -40.
		rect.SetSelfBounds((float)box.width * sx, (float)box.height * sy);
		rect.MoveTo(bounds.xMin + (float)(box.x + 0.5 * box.width) * sx, bounds.yMin + (float)(box.y + 0.5 * box.height) * sy);
	};
	if (fSelectionEnd > fSelectionStart)
	{
		for (const LinuxTextLayout::Box& box : layout->GetSelection(ShownOffset(fSelectionStart), ShownOffset(fSelectionEnd)))
		{
			place(SelectionBoxAt(fNumSelectionBoxes++), box);
		}
		return;
	}
	if (!fIsEditable) { return; }
	LinuxTextLayout::Box caret = layout->GetCaret(ShownOffset(fSelectionStart));
	// Centres the caret on the insertion point: at x 30 with a width of 2 it covers 29 to 31.
	caret.x -= 0.5 * kCaretWidth;
	caret.width = kCaretWidth;
	place(*fCaret, caret);
	fCaret->SetFillColor(fTextColor);
	fIsCaretShown = true;
}

bool
LinuxTextField::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = PlatformDisplayObject::UpdateTransform(parentContentMatrix);
	if (!fLabel) { return updated; }
	// The font is kept in points: a new content scale (the window resized)
	// draws the text at its new size in content units.
	float scale = fLabel->GetDisplay().ContentScaleX();
	if (scale != fContentScaleX)
	{
		fContentScaleX = scale;
		fIsLookDirty = true;
	}
	// Must run before the parts' transforms, since it sets their bounds and decides how many
	// boxes, and whether the caret, take part in this frame.
	UpdateLook();
	UpdatePartTransform(*fBackground, updated);
	for (size_t i = 0; i < fNumSelectionBoxes; i++) { UpdatePartTransform(*fSelectionBoxes[i], updated); }
	UpdatePartTransform(*fLabel, updated);
	if (fIsCaretShown) { UpdatePartTransform(*fCaret, updated); }
	return updated;
}

void
LinuxTextField::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	if (!fLabel) { return; }
	// Prepare, Draw and UpdateTransform go through the same parts under the same conditions; a
	// part added to one has to be added to the others.
	fBackground->Prepare(display);
	for (size_t i = 0; i < fNumSelectionBoxes; i++) { fSelectionBoxes[i]->Prepare(display); }
	fLabel->Prepare(display);
	if (fIsCaretShown) { fCaret->Prepare(display); }
}

void
LinuxTextField::Draw(Renderer& renderer) const
{
	if (!fLabel || !IsViewShown()) { return; }
	fBackground->Draw(renderer);
	for (size_t i = 0; i < fNumSelectionBoxes; i++) { fSelectionBoxes[i]->Draw(renderer); }
	fLabel->Draw(renderer);
	if (fIsCaretShown) { fCaret->Draw(renderer); }
}

bool
LinuxTextField::HasKeyboardFocus() const
{
	return fPlatform.GetKeyboardFocus() == this;
}

// One bullet per UTF-16 unit in a secure field.
std::string
LinuxTextField::ShownText() const
{
	if (!fIsSecure) { return fText; }
	std::string bullets;
	for (int i = Utf16Length(fText); i > 0; i--) { bullets += "\xe2\x80\xa2"; }
	return bullets;
}

// A secure field shows one bullet (three bytes) per UTF-16 unit.
size_t
LinuxTextField::ShownOffset(int units) const
{
	// Relies on ShownText giving one bullet per unit. "a😀" is 3 units, so 3 bullets and 9 bytes;
	// position 3 maps to byte 9, and UnitsAt maps 9 back to 3.
	return fIsSecure ? (size_t)units * 3 : ByteOffset(fText, units);
}

int
LinuxTextField::UnitsAt(size_t shownOffset) const
{
	if (fIsSecure) { return (int)(shownOffset / 3); }
	// An offset past the end counts as the end. In a plain field the offset must fall between
	// characters, because Utf16Length steps over whole ones.
	return Utf16Length(fText.substr(0, shownOffset < fText.size() ? shownOffset : fText.size()));
}

// Laid out as the label's bitmap is: its font in pixels, wrapped inside
// its width, aligned the same.
std::unique_ptr<LinuxTextLayout>
LinuxTextField::NewCaretLayout(Rect& bounds, float& sx, float& sy)
{
	if (!fLabel) { return nullptr; }
	// Brings the label up to date first, or a key pressed right after an edit would be measured
	// against the earlier font and bounds. When called from UpdateSelectionLook the flag is
	// already clear and this returns at once.
	UpdateLook();
	fLabel->GetSelfBounds(bounds);
	const LinuxFont* font = dynamic_cast<const LinuxFont*>(fLabel->GetRenderedFont());
	const Display& display = fLabel->GetDisplay();
	sx = display.ContentScaleX();
	sy = display.ContentScaleY();
	// A returned layout therefore means sx and sy are above zero, and callers divide by them
	// without a check of their own.
	if (!font || !bounds.NotEmpty() || !(sx > 0.0f) || !(sy > 0.0f)) { return nullptr; }
	std::unique_ptr<LinuxTextLayout> layout(new LinuxTextLayout(ShownText(), font->GetDescription()));
	// Content units back to pixels: 196 units at sx 0.5 wrap at 392 pixels.
	layout->WrapInside((int)lroundf(bounds.Width() / sx));
	layout->SetAlignment(LinuxTextLayout::AlignmentForName(kAlignNames[fAlign]));
	return layout;
}

bool
LinuxTextField::Initialize()
{
	Vertex2 center = fInitialBounds.GetCenter();
	Translate(center.x, center.y);
	return true;
}

// The font is kept in points, which the content scale turns into the
// content units text objects take.
PlatformFont*
LinuxTextField::NewLabelFont() const
{
	// Makes a new font on each call and leaves fFont in points. The result is null when the clone
	// is.
	PlatformFont* font = fFont->Clone(fPlatform.GetAllocator());
	if (font) { font->SetSize(fFont->Size() * fContentScaleX); }
	return font;
}

float
LinuxTextField::StandardSize() const
{
	return fPlatform.GetStandardFontSize();
}

bool
LinuxTextField::ContainsScreenPoint(float x, float y)
{
	if (!IsViewShown() || !IsVisible() || !GetStage()) { return false; }
	Rect bounds;
	GetScreenBounds(bounds);
	return bounds.NotEmpty() && bounds.HitTest(x, y);
}

// Editing --------------------------------------------------------------------

void
LinuxTextField::BeginEditing()
{
	// Does not take the focus itself. HasKeyboardFocus asks the platform, so the caret shows at
	// the next update only if the platform already names this control.
	MarkLookDirty();
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kBegan));
}

void
LinuxTextField::EndEditing()
{
	MarkLookDirty();
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kEnded));
}

void
LinuxTextField::Replace(int start, int count, const std::string& replacement)
{
	std::string oldText = fText;
	size_t from = ByteOffset(fText, start);
	size_t to = ByteOffset(fText, start + count);
	fText.replace(from, to - from, replacement);
	// The caret lands after the inserted text. Replace(1, 2, "X") on "abcd" cuts bytes 1 to 3,
	// leaves "aXd" and puts the caret at 2.
	fSelectionStart = fSelectionEnd = start + Utf16Length(replacement);
	fIsCaretAtStart = false;
	MarkLookDirty();
	// Sent last, when text and selection already agree, so a listener reads the finished edit. The
	// start is one-based, as Lua counts: position 1 is reported as 2. oldText was copied before
	// the change for this event.
	DispatchEventWithTarget(UserInputEvent(start + 1, count, replacement.c_str(), oldText.c_str(), fText.c_str()));
}

void
LinuxTextField::Type(const char* text)
{
	// Text that is not valid UTF-8 is refused here because the functions that walk fText step from
	// character to character without checking.
	if (!fIsEditable || !text || !*text || !g_utf8_validate(text, -1, nullptr)) { return; }
	// One filtered character refuses the whole string, and a text box is not filtered.
	if (fNoEmoji && !fIsTextBox && IsFilteredText(text)) { return; }
	std::string replacement(text);
	if (!fIsTextBox)
	{
		// One line: a new line typed or pasted into a field is a space.
		for (char& c : replacement)
		{
			// Going byte by byte is fine in UTF-8, where these values do not occur inside a longer
			// character. A "\r\n" pair becomes two spaces.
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
	// The width is 2 for a character outside the 16-bit range, so both halves go together. At the
	// start of the text it is 0 and no event is raised.
	int width = UnitsBefore(fText, fSelectionStart);
	if (width == 0) { return; }
	Replace(fSelectionStart - width, width, "");
}

void
LinuxTextField::DeleteForward()
{
	if (!fIsEditable) { return; }
	// One width serves both cases, since a selection and the character after the caret both begin
	// at fSelectionStart.
	int width = fSelectionEnd > fSelectionStart ? fSelectionEnd - fSelectionStart : UnitsAfter(fText, fSelectionStart);
	if (width == 0) { return; }
	Replace(fSelectionStart, width, "");
}

bool
LinuxTextField::Key(const char* name, bool isShiftDown, bool isCtrlDown)
{
	if (!name) { return false; }
	// Each motion has a plain and a ctrl form; shift is left to Move, which extends the selection
	// for either.
	static const struct
	{
			const char* name;
			Motion plain;
			Motion withCtrl;
	} kMotions[] = {
		{ "left", kCharacterLeft, kWordLeft },
		{ "right", kCharacterRight, kWordRight },
		{ "up", kLineUp, kTextStart },
		{ "down", kLineDown, kTextEnd },
		{ "home", kLineStart, kTextStart },
		{ "end", kLineEnd, kTextEnd },
	};
	for (const auto& motion : kMotions)
	{
		if (strcmp(name, motion.name) == 0)
		{
			Move(isCtrlDown ? motion.withCtrl : motion.plain, isShiftDown);
			return true;
		}
	}
	// A known key returns true even when it changes nothing, such as a delete in a box that is not
	// editable. A plain "a" returns false.
	if (strcmp(name, "deleteBack") == 0) { DeleteBackward(); }
	else if (strcmp(name, "deleteForward") == 0) { DeleteForward(); }
	else if (strcmp(name, "enter") == 0 || strcmp(name, "numPadEnter") == 0) { Return(); }
	else if (isCtrlDown && strcmp(name, "a") == 0) { Select(0, Utf16Length(fText)); }
	else { return false; }
	return true;
}

void
LinuxTextField::Select(int anchor, int caret)
{
	// Whole characters: a position inside a surrogate pair moves past it.
	anchor = Utf16Length(fText.substr(0, ByteOffset(fText, anchor)));
	caret = Utf16Length(fText.substr(0, ByteOffset(fText, caret)));
	// The ends are stored in order and the flag remembers which one is the caret: Select(5, 2)
	// gives start 2, end 5 and the caret at 2. Positions beyond the text have been clamped to it
	// above.
	fSelectionStart = anchor < caret ? anchor : caret;
	fSelectionEnd = anchor < caret ? caret : anchor;
	fIsCaretAtStart = caret < anchor;
	MarkLookDirty();
}

// Without shift a selection collapses: left and right to its own ends, the
// other motions from the caret.
void
LinuxTextField::Move(Motion motion, bool extends)
{
	if (!extends && fSelectionEnd > fSelectionStart && (motion == kCharacterLeft || motion == kCharacterRight))
	{
		int end = motion == kCharacterLeft ? fSelectionStart : fSelectionEnd;
		Select(end, end);
		return;
	}
	int target = Target(motion, GetCaret());
	// When extending, the anchor stays and only the caret moves. With 2 to 5 selected and the
	// caret at 5, shift with "home" on the first line calls Select(2, 0), leaving 0 to 2 selected
	// with the caret at 0.
	Select(extends ? GetAnchor() : target, target);
}

int
LinuxTextField::Target(Motion motion, int from)
{
	switch (motion)
	{
		case kCharacterLeft:
			return from - UnitsBefore(fText, from);
		case kCharacterRight:
			return from + UnitsAfter(fText, from);
		case kWordLeft:
		case kWordRight:
			return WordBoundary(from, motion == kWordRight);
		case kTextStart:
			return 0;
		case kTextEnd:
			return Utf16Length(fText);
		default:
			break;
	}
	// The rest follow the lines as drawn.
	Rect bounds;
	float sx = 1.0f;
	float sy = 1.0f;
	std::unique_ptr<LinuxTextLayout> layout = NewCaretLayout(bounds, sx, sy);
	bool isBackward = motion == kLineStart || motion == kLineUp;
	// Without a layout there are no lines to follow, so the whole text counts as one.
	if (!layout) { return isBackward ? 0 : Utf16Length(fText); }
	size_t offset = ShownOffset(from);
	if (motion == kLineUp || motion == kLineDown)
	{
		// The layout holds the shown text, so offsets go in through ShownOffset and come back
		// through UnitsAt; in a secure field they differ from offsets into fText.
		return UnitsAt(layout->GetOffsetOnNextLine(offset, isBackward ? -1 : 1));
	}
	size_t start = 0;
	size_t end = 0;
	layout->GetLine(offset, start, end);
	return UnitsAt(isBackward ? start : end);
}

// A word is a run of letters and digits: forward to the end of the next one,
// backward to the start of the previous one. A secure field is one word.
int
LinuxTextField::WordBoundary(int from, bool isForward) const
{
	if (fIsSecure) { return isForward ? Utf16Length(fText) : 0; }
	const char* text = fText.c_str();
	const char* end = text + fText.size();
	const char* at = text + ByteOffset(fText, from);
	auto isWord = [](const char* p)
	{ return g_unichar_isalnum(g_utf8_get_char(p)) != 0; };
	if (isForward)
	{
		// Skips what is between words, then the word itself. In "ab, cd" going forward from 2 ends
		// at 6; going backward from 4 skips the space and comma, then "ab", and ends at 0.
		while (at < end && !isWord(at)) { at = g_utf8_next_char(at); }
		while (at < end && isWord(at)) { at = g_utf8_next_char(at); }
	}
	else
	{
		while (at > text && !isWord(g_utf8_prev_char(at))) { at = g_utf8_prev_char(at); }
		while (at > text && isWord(g_utf8_prev_char(at))) { at = g_utf8_prev_char(at); }
	}
	return Utf16Length(std::string(text, at));
}

void
LinuxTextField::PlaceCaret(float x, float y, bool extends)
{
	Vertex2 point;
	Rect bounds;
	float sx = 1.0f;
	float sy = 1.0f;
	std::unique_ptr<LinuxTextLayout> layout = ScreenToLocal(x, y, point) ? NewCaretLayout(bounds, sx, sy) : nullptr;
	// A point that can't be mapped, or a control not yet laid out, leaves the selection as it was.
	if (!layout) { return; }
	// Measures from the label's corner and converts to pixels: a local x of 20 with xMin -98 and
	// sx 0.5 is 118 / 0.5 = 236.
	int units = UnitsAt(layout->GetOffsetAt((point.x - bounds.xMin) / sx, (point.y - bounds.yMin) / sy));
	Select(extends ? GetAnchor() : units, units);
}

void
LinuxTextField::Return()
{
	if (fIsTextBox)
	{
		// Goes through Type, so a box that is not editable ignores it.
		Type("\n");
		return;
	}
	DispatchEventWithTarget(UserInputEvent(UserInputEvent::kSubmitted));
}

void
LinuxTextField::SetSelection(int start, int end)
{
	int n = Utf16Length(fText);
	// A start past the end puts the caret at the end, whatever the other value is.
	if (start > n)
	{
		fSelectionStart = fSelectionEnd = n;
		fIsCaretAtStart = false;
		MarkLookDirty();
		return;
	}
	int e = end < 0 ? 0 : end > n ? n
								  : end;
	int s = start < 0 ? 0 : start;
	// A start after the end collapses onto the end. For a text of 5 units, (-1, 99) selects 0 to
	// 5, while (4, 2) puts the caret at 2.
	fSelectionStart = s > e ? e : s;
	fSelectionEnd = e;
	fIsCaretAtStart = false;
	MarkLookDirty();
}

void
LinuxTextField::SetText(const std::string& text)
{
	// Invalid UTF-8 becomes an empty text, keeping fText valid for the code that walks it. Unlike
	// Replace, this raises no event.
	fText = g_utf8_validate(text.c_str(), (gssize)text.size(), nullptr) ? text : std::string();
	fSelectionStart = fSelectionEnd = Utf16Length(fText);
	fIsCaretAtStart = false;
	MarkLookDirty();
}

bool
LinuxTextField::IsFilteredText(const char* text)
{
	for (const char* p = text; p && *p; p = g_utf8_next_char(p))
	{
		// Goes by Unicode category, so symbols such as © are filtered along with emoji in that
		// category. The text must already be valid UTF-8, as Type makes sure.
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
		// Characters above 0xFFFF take a surrogate pair in UTF-16, so "a😀" counts 3.
		count += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
	}
	return count;
}

} // namespace Kav
