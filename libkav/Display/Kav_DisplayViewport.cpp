/*
 * Keeps the content size, scale factors, alignment and orientations of the screen, and converts
 * content coordinates to pixels with them. The size, mode and alignment are stored first;
 * Initialize then takes the window size from the surface, fills in a content size that was not set
 * and swaps the axes for a landscape start. Relayout repeats this without the swaps when the
 * surface changes. Several virtual methods do nothing or return fixed neutral values here.
 */
#include "Kav_DisplayViewport.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_Display.h"
#include "Kav_PlatformSurface.h"

#include <utility>

namespace Kav
{

DisplayViewport::DisplayViewport() :
	fFlags(0),
	fXAlign(kAlignCenter),
	fYAlign(kAlignCenter),
	fLaunchOrientation(DeviceOrientation::kUpright),
	fContentOrientation(DeviceOrientation::kUpright),
	fSurfaceOrientation(DeviceOrientation::kUpright),
	fScaleMode(kScaleNone),
	fScaleX(1.0f),
	fScaleY(1.0f),
	fWindowWidth(0),
	fWindowHeight(0),
	fContentWidth(-1),
	fContentHeight(-1),
	fXOrigin(0.0f),
	fYOrigin(0.0f),
	fScreenContentBounds()
{
}

DisplayViewport::~DisplayViewport()
{
}

bool
DisplayViewport::IsLandscape(int orientation)
{
	return orientation == DeviceOrientation::kSidewaysRight || orientation == DeviceOrientation::kSidewaysLeft;
}

bool
DisplayViewport::IsQuarterTurn(int from, int to)
{
	return IsLandscape(from) != IsLandscape(to);
}

void
DisplayViewport::SetFlag(uint8_t flag, bool on)
{
	fFlags = on ? (fFlags | flag) : (fFlags & ~flag);
}

void
DisplayViewport::SwapScale()
{
	std::swap(fScaleX, fScaleY);
}

void
DisplayViewport::SwapContentSize()
{
	std::swap(fContentWidth, fContentHeight);
}

void
DisplayViewport::SetOrigin(float x, float y)
{
	fXOrigin = x;
	fYOrigin = y;
}

void
DisplayViewport::Initialize(const PlatformSurface& surface, int orientation)
{
	SetFlag(kInitialized, true);
	fWindowWidth = surface.NativeWidth();
	fWindowHeight = surface.NativeHeight();

	// One negative side is enough to replace both.
	if (fContentWidth < 0 || fContentHeight < 0)
	{
		bool isAdaptive = fScaleMode == kScaleAdaptive;
		fContentWidth = isAdaptive ? surface.DeviceWidth() : surface.NativeWidth();
		fContentHeight = isAdaptive ? surface.DeviceHeight() : surface.NativeHeight();
	}

	// A 320 by 480 configuration becomes 480 by 320, and the scales and alignments change axes
	// with it. The window size is not swapped, as it comes straight from the surface.
	if (IsLandscape(orientation) && !IsFlagSet(kSuppressLandscapeSwap))
	{
		SwapContentSize();
		SwapScale();
		std::swap(fXAlign, fYAlign);
	}

	fLaunchOrientation = (uint8_t)orientation;
	fContentOrientation = (uint8_t)orientation;
	fSurfaceOrientation = (uint8_t)surface.GetOrientation();
}

void
DisplayViewport::Reinitialize(const PlatformSurface& surface, int orientation)
{
	SetFlag(kInitialized, false);
	// Held only for the duration of this call, so a later SetOrientation can swap the scales
	// again.
	SetFlag(kSuppressLandscapeSwap, true);
	Initialize(surface, orientation);
	SetFlag(kSuppressLandscapeSwap, false);
}

void
DisplayViewport::Relayout(const PlatformSurface& surface)
{
	// Reinitialize overwrites the launch orientation with the one it is given, so the old value is
	// saved and put back.
	uint8_t launchOrientation = fLaunchOrientation;
	Reinitialize(surface, fContentOrientation);
	fLaunchOrientation = launchOrientation;
	Start();
}

void
DisplayViewport::Start()
{
}

void
DisplayViewport::SizeChanged(int pixelWidth, int pixelHeight)
{
}

void
DisplayViewport::WindowSizeChanged(int orientation, bool flag)
{
}

int
DisplayViewport::RenderedContentWidth() const
{
	return -1;
}

int
DisplayViewport::RenderedContentHeight() const
{
	return -1;
}

float
DisplayViewport::ClampedContentWidth() const
{
	return 0.0f;
}

float
DisplayViewport::ClampedContentHeight() const
{
	return 0.0f;
}

float
DisplayViewport::ActualContentWidth() const
{
	return 0.0f;
}

float
DisplayViewport::ActualContentHeight() const
{
	return 0.0f;
}

void
DisplayViewport::UpdateOffsets(int renderedWidth, int renderedHeight)
{
}

void
DisplayViewport::SetOrientation(int orientation)
{
	// Compared with the current orientation, so setting the same one twice swaps once. The scales
	// change axes here, while the stored content size stays as it is.
	if (IsQuarterTurn(fContentOrientation, orientation) && !IsFlagSet(kSuppressLandscapeSwap))
	{
		SwapScale();
	}
	fContentOrientation = (uint8_t)orientation;
}

int
DisplayViewport::GetRelativeOrientation() const
{
	return DeviceOrientation::GetRelativeOrientation(fContentOrientation, fSurfaceOrientation);
}

uint32_t
DisplayViewport::GetClearColor() const
{
	return 0;
}

uint8_t
DisplayViewport::GetAlpha() const
{
	return 255;
}

uint8_t
DisplayViewport::SetAlpha(uint8_t alpha, bool multiply)
{
	return 255;
}

void
DisplayViewport::ContentToPixels(int& x, int& y, int& w, int& h) const
{
	ContentToScreen(x, y, w, h);
}

int
DisplayViewport::GetRotation() const
{
	return 0;
}

void
DisplayViewport::SetContentSize(int width, int height)
{
	fContentWidth = width;
	fContentHeight = height;
}

void
DisplayViewport::SetAlignment(int xAlign, int yAlign)
{
	fXAlign = (int8_t)xAlign;
	fYAlign = (int8_t)yAlign;
}

void
DisplayViewport::SetScaleMode(int mode, float screenWidth, float screenHeight)
{
	fScaleMode = (uint8_t)mode;
	UpdateContentScale(screenWidth, screenHeight);
}

void
DisplayViewport::UpdateContentScale(float screenWidth, float screenHeight)
{
	// Works from the stored content size and mode, so both have to be set before this call.
	Display::ComputeContentScale(fContentWidth, fContentHeight, fScaleMode, fScaleX, fScaleY, screenWidth, screenHeight);
}

int
DisplayViewport::GetScreenWidth() const
{
	// The origin counts twice, once for the margin on either side: a width of 320 with an origin
	// of 20 and a scale of 0.5 gives 360 / 0.5 = 720 pixels.
	return (int)((fContentWidth + 2.0f * fXOrigin) / fScaleX + 0.5f);
}

int
DisplayViewport::GetScreenHeight() const
{
	return (int)((fContentHeight + 2.0f * fYOrigin) / fScaleY + 0.5f);
}

void
DisplayViewport::ContentToScreen(int& x, int& y) const
{
	// The origin shifts the point before scaling: x = 10 with an origin of 20 and a scale of 0.5
	// gives 60.
	x = (int)((x + fXOrigin) / fScaleX + 0.5f);
	y = (int)((y + fYOrigin) / fScaleY + 0.5f);
}

void
DisplayViewport::ContentToScreen(int& x, int& y, int& w, int& h) const
{
	ContentToScreen(x, y);
	// Lengths are scaled without the origin, so a width of 10 at a scale of 0.5 is 20 pixels.
	w = (int)(w / fScaleX + 0.5f);
	h = (int)(h / fScaleY + 0.5f);
}

} // namespace Kav
