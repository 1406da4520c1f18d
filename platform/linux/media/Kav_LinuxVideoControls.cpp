/*
 * Shows playback controls over a display's content and tells what a touch on them asks for. The
 * constructor builds a top and a bottom bar in content coordinates, puts them in the display's
 * overlay and joins the scene's participants. UpdateFrame copies the source's state into the play
 * or pause glyph, the track and the time. Touch only reports an action and, for seeking, a
 * fraction; carrying it out is left to the caller. The link to the display ends with the
 * destructor or with Abandon, after which UpdateFrame and Touch do nothing.
 */
#include "Kav_LinuxVideoControls.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_MVideoSource.h"
#include "Kav_RectObject.h"
#include "Kav_Scene.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_TesselatorPolygon.h"
#include "Kav_TextObject.h"
#include "Kav_TouchEvent.h"

#include <math.h>
#include <stdio.h>

namespace Kav
{

namespace
{

// Packed colours: red in the lowest byte.
const uint32_t kBarColor = 0xcc262626;
const uint32_t kButtonColor = 0xff595959;
const uint32_t kTrackColor = 0xff8c8c8c;
const uint32_t kGlyphColor = 0xffffffff;

} // namespace

// The edges are those of the actual content, which may start left of or above the origin: an
// offset of 20 and an actual width of 360 give a left of -20 and a right of 340. The track's ends
// are computed from fLeft and fRight, and members are initialised in the order of their
// declaration, so the edges must be declared first.
LinuxVideoControls::LinuxVideoControls(Display& display, const MVideoSource& source) :
	fDisplay(&display),
	fSource(source),
	fGroup(new GroupObject(display.GetAllocator(), nullptr)),
	fLeft(-display.GetXOriginOffset()),
	fTop(-display.GetYOriginOffset()),
	fRight(fLeft + display.ActualContentWidth()),
	fBottom(fTop + display.ActualContentHeight()),
	fTrackLeft(fLeft + 2.0f * kMargin + kButtonSize + kKnobRadius),
	fTrackRight(fRight - kTimeWidth - kMargin - kKnobRadius),
	fPressed(kNone)
{
	float width = fRight - fLeft;
	float centerX = 0.5f * (fLeft + fRight);
	Add(RectObject::NewRect(display.GetAllocator(), width, kBarHeight), kBarColor, centerX, fTop + 0.5f * kBarHeight);
	Add(RectObject::NewRect(display.GetAllocator(), width, kBarHeight), kBarColor, centerX, fBottom - 0.5f * kBarHeight);

	float doneX = fLeft + kMargin + 0.5f * kDoneWidth;
	float topMiddle = fTop + 0.5f * kBarHeight;
	ShapeObject* done = new ShapeObject(ShapePath::NewRoundedRect(display.GetAllocator(), kDoneWidth, kButtonSize, 6.0f));
	done->SetFill(LuaLibDisplay::NewColorPaint(display, kButtonColor));
	done->Translate(doneX, topMiddle);
	fGroup->Insert(-1, done, false);
	TextObject* doneLabel = NewLabel("Done", "center", kDoneWidth);
	doneLabel->Translate(doneX, topMiddle);

	float bottomMiddle = fBottom - 0.5f * kBarHeight;
	float buttonX = fLeft + kMargin + 0.5f * kButtonSize;
	// The play and pause glyphs take the same place; UpdateFrame shows one and hides the other.
	fPlayGlyph = NewPlayGlyph();
	fPlayGlyph->Translate(buttonX, bottomMiddle);
	fPauseGlyph = new GroupObject(display.GetAllocator(), nullptr);
	fGroup->Insert(-1, fPauseGlyph, false);
	// Each stroke is 0.2 of the button wide and centred 0.2 from its middle, so the two cover 0.1
	// to 0.3 on either side and leave a gap as wide as a stroke.
	for (float side : { -1.0f, 1.0f })
	{
		RectObject* stroke = RectObject::NewRect(display.GetAllocator(), 0.2f * kButtonSize, 0.7f * kButtonSize);
		stroke->SetFill(LuaLibDisplay::NewColorPaint(display, kGlyphColor));
		stroke->Translate(buttonX + side * 0.2f * kButtonSize, bottomMiddle);
		fPauseGlyph->Insert(-1, stroke, false);
	}

	// On a very narrow display the time label can push the track's right end past its left one;
	// the width then stays at 0.
	float trackWidth = fTrackRight > fTrackLeft ? fTrackRight - fTrackLeft : 0.0f;
	Add(RectObject::NewRect(display.GetAllocator(), trackWidth, kTrackHeight), kTrackColor,
		0.5f * (fTrackLeft + fTrackRight), bottomMiddle);
	fPlayed = RectObject::NewRect(display.GetAllocator(), 0.0f, kTrackHeight);
	// The height set here stays: UpdateFrame reads it back from fPlayed to place both the played
	// part and the knob.
	Add(fPlayed, kGlyphColor, fTrackLeft, bottomMiddle);
	fKnob = new ShapeObject(ShapePath::NewCircle(display.GetAllocator(), kKnobRadius));
	fKnob->SetFill(LuaLibDisplay::NewColorPaint(display, kGlyphColor));
	fKnob->Translate(fTrackLeft, bottomMiddle);
	fGroup->Insert(-1, fKnob, false);

	fTime = NewLabel("", "right", kTimeWidth);
	fTime->Translate(fRight - kMargin - 0.5f * kTimeWidth, bottomMiddle);

	// Needs both glyphs, the played part, the knob and the time label, so it comes after all of
	// them; the controls then enter the overlay already showing the source's state.
	UpdateFrame();
	display.GetOverlay()->Insert(-1, fGroup, false);
	display.GetScene().AddParticipant(this);
}

// After Abandon there is no display left to leave, and the group is not touched.
LinuxVideoControls::~LinuxVideoControls()
{
	if (!fDisplay) { return; }
	fDisplay->GetScene().RemoveParticipant(this);
	RemoveOverlayObject(fGroup);
}

// Leaves the scene but only forgets the group, without taking it out of the overlay. A second call
// does nothing.
void
LinuxVideoControls::Abandon()
{
	if (!fDisplay) { return; }
	fDisplay->GetScene().RemoveParticipant(this);
	fDisplay = nullptr;
	fGroup = nullptr;
}

void
LinuxVideoControls::Add(RectObject* rect, uint32_t color, float centerX, float centerY)
{
	rect->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, color));
	rect->Translate(centerX, centerY);
	fGroup->Insert(-1, rect, false);
}

// A triangle pointing right, centred on its bounds.
ShapeObject*
LinuxVideoControls::NewPlayGlyph() const
{
	ShapePath* path = ShapePath::NewPolygon(fDisplay->GetAllocator());
	TesselatorPolygon& polygon = static_cast<TesselatorPolygon&>(path->GetTesselator());
	// The triangle is 0.7 of the button wide and high, as tall as the pause strokes, and lies
	// evenly around the origin, so translating it to the button's middle centres it.
	float half = 0.35f * kButtonSize;
	const Vertex2 kCorners[] = { { -half, -half }, { half, 0.0f }, { -half, half } };
	for (const Vertex2& corner : kCorners) { polygon.GetContour().Append(corner); }
	polygon.Invalidate();
	ShapeObject* glyph = new ShapeObject(path);
	glyph->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kGlyphColor));
	// Already inserted here, as NewLabel does with its label: the caller only places what it gets.
	fGroup->Insert(-1, glyph, false);
	return glyph;
}

TextObject*
LinuxVideoControls::NewLabel(const char* text, const char* alignment, float width) const
{
	TextObject* label = new TextObject(*fDisplay, text, nullptr, alignment, width, 0.0f);
	label->SetFillColor(kGlyphColor);
	fGroup->Insert(-1, label, false);
	return label;
}

std::string
LinuxVideoControls::FormatTime(double seconds)
{
	// The negated comparison also catches NaN. Infinity is turned away as well, since converting
	// it to a whole number below would be undefined.
	if (!(seconds >= 0.0) || !isfinite(seconds)) { return "--:--"; }
	long whole = (long)floor(seconds);
	char text[32];
	// Hours appear only from 3600 seconds on: 3725.9 gives "1:02:05" and 65 gives "1:05".
	if (whole >= 3600)
	{
		snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
	}
	else
	{
		snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
	}
	return text;
}

void
LinuxVideoControls::UpdateFrame()
{
	if (!fDisplay) { return; }
	bool isPaused = fSource.IsPaused();
	fPlayGlyph->SetVisible(isPaused);
	fPauseGlyph->SetVisible(!isPaused);

	double now = fSource.GetCurrentTime();
	double total = fSource.GetTotalTime();
	// A total of 0 or less, or a negative current time, puts the knob at the start; a time past
	// the total is held at the end below.
	double fraction = total > 0.0 && now >= 0.0 ? now / total : 0.0;
	float played = (float)(fraction < 1.0 ? fraction : 1.0) * (fTrackRight - fTrackLeft);
	// Keeps the width from going negative when the track's ends have crossed on a narrow display.
	if (!(played > 0.0f)) { played = 0.0f; }
	fPlayed->SetSelfBounds(played, kTrackHeight);
	float middle = fPlayed->GetTransform().GetY();
	// A rectangle is placed by its centre, so its middle moves as it grows to keep the left end
	// fixed. At 30 of 120 seconds on a track 200 wide, the played part is 50 wide and centred 25
	// along, with the knob at 50.
	fPlayed->MoveTo(fTrackLeft + 0.5f * played, middle);
	fKnob->MoveTo(fTrackLeft + played, middle);
	fTime->SetText((FormatTime(now) + " / " + FormatTime(total)).c_str());
}

// Points beyond the track's ends count as the ends, so a finger may slide off either side; 150
// along a track 200 wide gives 0.75.
double
LinuxVideoControls::FractionAt(float contentX) const
{
	float along = (contentX - fTrackLeft) / (fTrackRight - fTrackLeft);
	return along > 0.0f ? (along < 1.0f ? along : 1.0) : 0.0;
}

LinuxVideoControls::Action
LinuxVideoControls::ControlAt(float contentX, float contentY) const
{
	if (contentY <= fTop + kBarHeight)
	{
		// The touch area is larger than the drawn button: the bar's full height, from the left
		// edge to one margin past the button.
		bool isOnDone = contentX <= fLeft + 2.0f * kMargin + kDoneWidth;
		return isOnDone ? kDone : kNone;
	}
	if (contentY < fBottom - kBarHeight) { return kNone; }
	// Ends half a margin past the button, and the track's area starts another half margin on, so
	// the two never overlap.
	if (contentX <= fLeft + 1.5f * kMargin + kButtonSize) { return kPlayPause; }
	bool isOnTrack = contentX >= fTrackLeft - kKnobRadius && contentX <= fTrackRight + kKnobRadius;
	return isOnTrack ? kSeek : kNone;
}

LinuxVideoControls::Action
LinuxVideoControls::Touch(int phase, float x, float y, double& fraction)
{
	if (!fDisplay) { return kNone; }
	fDisplay->ScreenToContent(x, y);
	Action at = ControlAt(x, y);
	if (phase == TouchEvent::kBegan) { fPressed = at; }
	// Copied before a lifted or cancelled touch clears fPressed, as the decisions below still need
	// to know where the finger went down.
	Action pressed = fPressed;
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fPressed = kNone; }
	// A finger that went down on the track scrubs wherever it goes.
	if (pressed == kSeek && phase != TouchEvent::kCancelled)
	{
		// Reported for the press, the moves and the lift alike, so the caller can follow the
		// finger. The fraction is written only here and is left as it was for other actions.
		fraction = FractionAt(x);
		return kSeek;
	}
	// A button acts only when the finger lifts on the control it went down on; pressing Done and
	// lifting elsewhere gives kNone.
	bool isLifted = phase == TouchEvent::kEnded && at == pressed;
	return isLifted ? pressed : kNone;
}

} // namespace Kav
