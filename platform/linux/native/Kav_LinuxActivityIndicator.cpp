/*
 * Draws a busy spinner as a shade rectangle and a nested group of spokes, both held by one group
 * on the overlay. Update rebuilds these objects when the screen bounds or the scale differ from
 * those last built for, then sets the spinner's angle from the time since construction. Build
 * starts with Remove, so the indicator has at most one group at a time, and the destructor takes
 * the last one away.
 */
#include "Kav_LinuxActivityIndicator.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_RectObject.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_Time.h"

#include <math.h>

namespace Kav
{

namespace
{

// Black at 70 %, packed alpha, blue, green, red.
const uint32_t kShade = 0xB3000000;
const int kSpokes = 12;
// The spinner in screen points: a large indicator is 37 across.
const float kSpokeLength = 10.0f;
const float kSpokeWidth = 3.5f;
const float kSpokeCentre = 13.0f;
// The dimmest spoke, just behind the brightest.
const float kTailAlpha = 0.25f;
const uint64_t kStepsPerSecond = 12;

} // namespace

LinuxActivityIndicator::LinuxActivityIndicator(Display& display, uint64_t time) :
	fDisplay(display),
	fStart(time),
	fGroup(nullptr),
	fSpinner(nullptr),
	fScreen(),
	fScale(0.0f)
{
	Update(time);
}

LinuxActivityIndicator::~LinuxActivityIndicator()
{
	Remove();
}

void
LinuxActivityIndicator::Update(uint64_t time)
{
	float sx = 1.0f;
	float sy = 1.0f;
	fDisplay.CalculateContentToScreenScale(sx, sy);
	const Rect& screen = fDisplay.GetScreenContentBounds();
	// fGroup is null on the constructor's call, which forces the first build, so fSpinner is set
	// by the time it is turned below.
	if (!fGroup || screen != fScreen || sx != fScale)
	{
		fScreen = screen;
		fScale = sx;
		Build();
	}
	// A time before fStart counts as zero; the unsigned difference would otherwise wrap to a huge
	// value.
	uint64_t elapsed = Kav_AbsoluteToMilliseconds(time > fStart ? time - fStart : 0);
	// Multiplying before dividing keeps the part seconds: 1250 ms gives 15 steps, 15 % 12 is 3,
	// and the spinner stands at 90 degrees.
	int step = (int)((elapsed * kStepsPerSecond / 1000) % kSpokes);
	fSpinner->SetGeometricProperty(DisplayObject::kRotation, step * (360.0f / kSpokes));
}

// The spokes stand round the group's origin, the brightest at the top and
// each next one a twelfth of a turn back, dimmer; turning the group moves
// the brightest on.
void
LinuxActivityIndicator::Build()
{
	Remove();
	Kav_Allocator* allocator = fDisplay.GetAllocator();
	fGroup = new GroupObject(allocator, nullptr);
	float centreX = 0.5f * (fScreen.xMin + fScreen.xMax);
	float centreY = 0.5f * (fScreen.yMin + fScreen.yMax);

	RectObject* shade = RectObject::NewRect(allocator, fScreen.Width(), fScreen.Height());
	shade->SetFill(LuaLibDisplay::NewColorPaint(fDisplay, kShade));
	shade->Translate(centreX, centreY);
	fGroup->Insert(-1, shade, false);

	fSpinner = new GroupObject(allocator, nullptr);
	float width = kSpokeWidth * fScale;
	float length = kSpokeLength * fScale;
	float radius = kSpokeCentre * fScale;
	for (int i = 0; i < kSpokes; ++i)
	{
		// Falls evenly from 1 for the first spoke to kTailAlpha for the last; dividing by kSpokes
		// - 1 makes spoke 11 land on 0.25.
		float alpha = 1.0f - i * (1.0f - kTailAlpha) / (kSpokes - 1);
		uint32_t colour = ((uint32_t)lrintf(alpha * 255.0f) << 24) | 0x00FFFFFF;
		ShapeObject* spoke = new ShapeObject(ShapePath::NewRoundedRect(allocator, width, length, 0.5f * width));
		spoke->SetFill(LuaLibDisplay::NewColorPaint(fDisplay, colour));
		// Negative, so later spokes trail anticlockwise: spoke 3 is at -90 degrees, which places
		// it at (-radius, 0), left of the centre.
		float degrees = -i * (360.0f / kSpokes);
		float radians = degrees * (float)M_PI / 180.0f;
		spoke->Translate(radius * sinf(radians), -radius * cosf(radians));
		spoke->Rotate(degrees);
		fSpinner->Insert(-1, spoke, false);
	}
	fSpinner->Translate(centreX, centreY);
	fGroup->Insert(-1, fSpinner, false);
	fDisplay.GetOverlay()->Insert(-1, fGroup, false);
}

void
LinuxActivityIndicator::Remove()
{
	if (!fGroup)
	{
		return;
	}
	RemoveOverlayObject(fGroup);
	fGroup = nullptr;
	fSpinner = nullptr;
}

} // namespace Kav
