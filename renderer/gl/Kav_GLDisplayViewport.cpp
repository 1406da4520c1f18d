/*
 * Turns surface, screen and content sizes into the origin, visible bounds and pixel rectangles the
 * display works with. Initialize derives the rendered content size from the screen and the scales,
 * and UpdateOffsets combines it with the alignments to place the origin. SetOrientation keeps
 * sizes, scales and offsets in step when the content turns. ContentToPixels maps a content
 * rectangle to surface pixels, and CaptureFrameBuffer copies pixels back from GL.
 */
#include "Kav_GLDisplayViewport.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_GL.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_PlatformSurface.h"

#include <math.h>
#include <utility>

namespace Kav
{

namespace
{

const float kScaleEpsilon = 1.1920929e-7f;

// The screen's size in content units along one axis.
int
RenderedSize(float scale, int screenPixels)
{
	// A scale within the tolerance of 1 returns the pixel count untouched. Other scales truncate,
	// so 0.75 of 1001 pixels gives 750.
	return fabsf(scale - 1.0f) < kScaleEpsilon ? screenPixels : (int)(scale * screenPixels);
}

uint32_t
ChannelByte(float value)
{
	// Truncates instead of rounding: 1.0 gives 255 and 0.5 gives 127.
	return (uint32_t)(value * 255.0f) & 0xFF;
}

} // namespace

GLDisplayViewport::GLDisplayViewport(Kav_Allocator* allocator) :
	DisplayViewport(),
	fRotation(0),
	fAlpha(255),
	fSurfaceWidth(0),
	fSurfaceHeight(0),
	fRenderedContentWidth(0),
	fRenderedContentHeight(0),
	fXOffset(0.0f),
	fYOffset(0.0f),
	fClearColor{ 0.0f, 0.0f, 0.0f, 1.0f },
	fAllocator(allocator)
{
}

GLDisplayViewport::~GLDisplayViewport()
{
}

void
GLDisplayViewport::Initialize(const PlatformSurface& surface, int orientation)
{
	// A second call changes nothing, so the viewport keeps its first surface.
	if (IsInitialized())
	{
		return;
	}
	DisplayViewport::Initialize(surface, orientation);

	fSurfaceWidth = surface.Width();
	fSurfaceHeight = surface.Height();

	int screenWidth = surface.NativeWidth();
	int screenHeight = surface.NativeHeight();
	// Landscape exchanges the native size before the per-axis scales apply: 1080 x 1920 at a scale
	// of 0.5 becomes 960 x 540.
	if (IsLandscape(orientation))
	{
		std::swap(screenWidth, screenHeight);
	}
	fRenderedContentWidth = RenderedSize(GetScaleX(), screenWidth);
	fRenderedContentHeight = RenderedSize(GetScaleY(), screenHeight);
	UpdateOffsets(fRenderedContentWidth, fRenderedContentHeight);
}

void
GLDisplayViewport::Start()
{
	if (IsInitialized())
	{
		UpdateOffsets(fRenderedContentWidth, fRenderedContentHeight);
	}
}

float
GLDisplayViewport::ClampedContentWidth() const
{
	return (float)(GetContentWidth() < fRenderedContentWidth ? GetContentWidth() : fRenderedContentWidth);
}

float
GLDisplayViewport::ClampedContentHeight() const
{
	return (float)(GetContentHeight() < fRenderedContentHeight ? GetContentHeight() : fRenderedContentHeight);
}

float
GLDisplayViewport::ActualContentWidth() const
{
	switch (GetScaleMode())
	{
		case kScaleZoomEven:
			return ClampedContentWidth();
		case kScaleZoomStretch:
		case kScaleAdaptive:
			return (float)GetContentWidth();
		case kScaleLetterbox:
			return IsLandscape(GetContentOrientation())
				? GetWindowHeight() * GetScaleY()
				: GetWindowWidth() * GetScaleX();
		default:
			// The window's size is kept in the device's upright terms, as
			// letterbox reads it: turned content sees it the other way.
			return (float)(IsLandscape(GetContentOrientation()) ? GetWindowHeight() : GetWindowWidth());
	}
}

float
GLDisplayViewport::ActualContentHeight() const
{
	switch (GetScaleMode())
	{
		case kScaleZoomEven:
			return ClampedContentHeight();
		case kScaleZoomStretch:
		case kScaleAdaptive:
			return (float)GetContentHeight();
		case kScaleLetterbox:
			return IsLandscape(GetContentOrientation())
				? GetWindowWidth() * GetScaleX()
				: GetWindowHeight() * GetScaleY();
		default:
			return (float)(IsLandscape(GetContentOrientation()) ? GetWindowWidth() : GetWindowHeight());
	}
}

// UpdateOffsets adds half the rendered size to this, so the origin lands at the whole slack for
// max, half of it for center and 0 for min. With content 320 in a rendered 400, the offsets are
// -120, -160 and -200, giving origins 80, 40 and 0.
float
GLDisplayViewport::AlignmentOffset(int alignment, int contentSize, int renderedSize)
{
	switch (alignment)
	{
		case kAlignMax:
			return (2.0f * contentSize - renderedSize) * -0.5f;
		case kAlignCenter:
			return contentSize * -0.5f;
		case kAlignMin:
			return renderedSize * -0.5f;
		default:
			return 0.0f;
	}
}

// Alignments are stored for the launch orientation; content turned a quarter
// from it aligns each axis by the other's setting.
void
GLDisplayViewport::UpdateOffsets(int renderedWidth, int renderedHeight)
{
	bool isTurned = IsQuarterTurn(GetLaunchOrientation(), GetContentOrientation());
	int xAlign = isTurned ? GetYAlign() : GetXAlign();
	int yAlign = isTurned ? GetXAlign() : GetYAlign();
	fXOffset = AlignmentOffset(xAlign, GetContentWidth(), renderedWidth);
	fYOffset = AlignmentOffset(yAlign, GetContentHeight(), renderedHeight);

	float xOrigin = renderedWidth * 0.5f + fXOffset;
	float yOrigin = renderedHeight * 0.5f + fYOffset;
	SetOrigin(xOrigin, yOrigin);
	// The bounds are the rendered area as seen from the origin: content 320 centered in 400 spans
	// -40 to 360.
	SetScreenContentBounds(Rect(-xOrigin, -yOrigin, renderedWidth - xOrigin, renderedHeight - yOrigin));
}

void
GLDisplayViewport::SetOrientation(int orientation)
{
	int previous = GetContentOrientation();
	if (orientation == previous)
	{
		return;
	}

	// The swaps happen here, for the rendered size too.
	bool wasSuppressed = IsFlagSet(kSuppressLandscapeSwap);
	SetFlag(kSuppressLandscapeSwap, true);
	DisplayViewport::SetOrientation(orientation);
	// Puts back the value found on entry, which may have been set already.
	SetFlag(kSuppressLandscapeSwap, wasSuppressed);

	if (IsQuarterTurn(previous, orientation))
	{
		std::swap(fRenderedContentWidth, fRenderedContentHeight);
		SwapContentSize();
		SwapScale();
	}
	// Comes last because it reads the new orientation and the exchanged sizes.
	UpdateOffsets(fRenderedContentWidth, fRenderedContentHeight);
}

uint32_t
GLDisplayViewport::GetClearColor() const
{
	// Red goes in the lowest byte and alpha in the highest, so the constructor's opaque black
	// packs to 0xFF000000.
	return ChannelByte(fClearColor[0])
		| (ChannelByte(fClearColor[1]) << 8)
		| (ChannelByte(fClearColor[2]) << 16)
		| (ChannelByte(fClearColor[3]) << 24);
}

// Returns the alpha from before the call, which can be passed back with multiply false to restore
// it. Multiplying divides by 256, so 200 by 128 gives 100. A factor of 255 is skipped because it
// would otherwise lower 200 to 199.
uint8_t
GLDisplayViewport::SetAlpha(uint8_t alpha, bool multiply)
{
	uint8_t previous = fAlpha;
	if (!multiply)
	{
		fAlpha = alpha;
	}
	else if (alpha != 255)
	{
		fAlpha = (uint8_t)((fAlpha * alpha) / 256);
	}
	return previous;
}

void
GLDisplayViewport::ContentToPixels(int& x, int& y, int& w, int& h) const
{
	ContentToScreen(x, y, w, h);
	int screenWidth = GetScreenWidth();
	int screenHeight = GetScreenHeight();

	int relative = GetRelativeOrientation();
	if (IsLandscape(relative))
	{
		std::swap(x, y);
		std::swap(w, h);
		std::swap(screenWidth, screenHeight);
	}
	if ((fRotation / 90) % 2 != 0)
	{
		std::swap(x, y);
		std::swap(w, h);
		std::swap(screenWidth, screenHeight);
	}

	// Mirrors by the far edge, using the screen size as exchanged above: on a 400 wide screen, x
	// 10 with w 50 becomes 340. Upside down mirrors both axes, the sideways orientations one each.
	if (relative == DeviceOrientation::kSidewaysRight || relative == DeviceOrientation::kUpsideDown)
	{
		x = screenWidth - (x + w);
	}
	if (relative == DeviceOrientation::kUpsideDown || relative == DeviceOrientation::kSidewaysLeft)
	{
		y = screenHeight - (y + h);
	}

	// Scales from screen to surface size and rounds to the nearest pixel: a surface of 800 for a
	// screen of 400 turns x 340 into 680.
	float fx = (float)fSurfaceWidth / screenWidth;
	float fy = (float)fSurfaceHeight / screenHeight;
	x = (int)(fx * x + 0.5f);
	y = (int)(fy * y + 0.5f);
	w = (int)(fx * w + 0.5f);
	h = (int)(fy * h + 0.5f);
}

void
GLDisplayViewport::CaptureFrameBuffer(PlatformBitmap& bitmap, int x, int y, int w, int h)
{
	// Zero would pass the unsigned comparisons, so the sizes are tested as positive first.
	bool fits = w > 0 && h > 0 && (uint32_t)w <= bitmap.Width() && (uint32_t)h <= bitmap.Height();
	if (!fits || PlatformBitmap::BytesPerPixel(bitmap.GetFormat()) != 4)
	{
		return;
	}
	void* pixels = bitmap.GetBits(fAllocator);
	if (!pixels)
	{
		return;
	}
	glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

} // namespace Kav
