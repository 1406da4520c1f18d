/*
 * Checks the arithmetic that fits content of one size onto a screen of another: scales, origins,
 * visible bounds, pixel conversions, rotation and alpha. A surface with a fixed pixel size feeds
 * the viewport, and a helper makes the start-up calls in order, so each test only compares
 * numbers. Most cases use 320 x 480 content on a 640 x 1136 screen, where the two axes need
 * different scales and the modes therefore give different results.
 */
#include "Kav_Display.h"
#include "Kav_GLDisplayViewport.h"
#include "Kav_PlatformSurface.h"

#include <gtest/gtest.h>

using Kav::DisplayViewport;
using Kav::GLDisplayViewport;

namespace
{

// A portrait screen that knows only its pixel size.
class FixedSurface : public Kav::PlatformSurface
{
	public:
		FixedSurface(int width, int height) :
			fWidth(width), fHeight(height) {}

		// The tests read numbers only, so making the surface current and presenting it have
		// nothing to do.
		virtual void SetCurrent() override {}
		virtual void Flush() override {}
		// Only the pixel size is overridden; the native, scaled and device sizes and the
		// orientation come from the base class.
		virtual int Width() const override { return fWidth; }
		virtual int Height() const override { return fHeight; }

	private:
		int fWidth;
		int fHeight;
};

const int kPortrait = 1;
const int kLandscapeRight = 2;

// What the display does at start-up: content size and scale from the
// configuration, scaled against the surface's portrait size, then Initialize.
void
Configure(GLDisplayViewport& viewport, const Kav::PlatformSurface& surface,
	int width, int height, int mode, int orientation, int xAlign = 0, int yAlign = 0)
{
	// The scale mode call below passes no content size, so the size is set first. Initialize comes
	// last because it applies the launch orientation to the size and alignment already given.
	viewport.SetContentSize(width, height);
	viewport.SetScaleMode(mode, (float)surface.NativeWidth(), (float)surface.NativeHeight());
	viewport.SetAlignment(xAlign, yAlign);
	viewport.Initialize(surface, orientation);
}

} // namespace

// Width and height differ, so a getter that mixed up the two axes would fail.
TEST(PlatformSurface, SizesDefaultToThePixelSize)
{
	FixedSurface surface(640, 960);
	EXPECT_EQ(640, surface.ScaledWidth());
	EXPECT_EQ(960, surface.ScaledHeight());
	EXPECT_EQ(640, surface.NativeWidth());
	EXPECT_EQ(960, surface.NativeHeight());
	EXPECT_EQ(640, surface.DeviceWidth());
	EXPECT_EQ(960, surface.DeviceHeight());
	EXPECT_EQ(kPortrait, surface.GetOrientation());
}

// Scales are content units per screen pixel: 320 / 640 = 0.5 across and 480 / 1136, about 0.423,
// down. None, stretch and adaptive keep each axis's own scale. Even zoom takes the smaller for
// both axes, so content runs off the screen; letterbox takes the larger, so all of it fits. At
// 1024 x 768 the scales are 0.3125 and 0.625, and the choice falls on the other axis. An unknown
// mode, here 5, gives 1.
TEST(ContentScale, ModesAndStrictAspects)
{
	struct Case
	{
			int mode;
			float screenWidth, screenHeight;
			float sx, sy;
	};
	const Case cases[] = {
		{ DisplayViewport::kScaleNone, 640, 1136, 0.5f, 480 / 1136.0f },
		{ DisplayViewport::kScaleZoomStretch, 640, 1136, 0.5f, 480 / 1136.0f },
		{ DisplayViewport::kScaleAdaptive, 640, 1136, 0.5f, 480 / 1136.0f },
		{ DisplayViewport::kScaleZoomEven, 640, 1136, 480 / 1136.0f, 480 / 1136.0f },
		{ DisplayViewport::kScaleLetterbox, 640, 1136, 0.5f, 0.5f },
		// A screen wider than the content: the other branch of each mode.
		{ DisplayViewport::kScaleZoomEven, 1024, 768, 320 / 1024.0f, 320 / 1024.0f },
		{ DisplayViewport::kScaleLetterbox, 1024, 768, 480 / 768.0f, 480 / 768.0f },
		{ 5, 640, 1136, 1.0f, 1.0f },
	};
	for (const Case& c : cases)
	{
		// Starting from 0 shows that the call writes both scales itself, even for the unknown
		// mode, where 1 is expected.
		float sx = 0, sy = 0;
		Kav::Display::ComputeContentScale(320, 480, c.mode, sx, sy, c.screenWidth, c.screenHeight);
		EXPECT_FLOAT_EQ(c.sx, sx) << "mode " << c.mode << " on " << c.screenWidth;
		EXPECT_FLOAT_EQ(c.sy, sy) << "mode " << c.mode << " on " << c.screenWidth;
	}
}

// Content 320 x 480 on a 640 x 1136 screen in every mode, launched upright
// and on its side.
TEST(GLDisplayViewport, EveryScaleModeInBothOrientations)
{
	struct Case
	{
			int mode;
			int orientation;
			int contentWidth, contentHeight;
			int renderedWidth, renderedHeight;
			float xOrigin, yOrigin;
			float actualWidth, actualHeight;
	};
	// Letterbox shows 1136 * 0.5 = 568 units of height, and centring puts the origin at (568 -
	// 480) / 2 = 44. Even zoom shows 640 * 480 / 1136, a little over 270, kept as the whole number
	// 270, so the origin is (270 - 320) / 2 = -25. Mode none reports the actual size in screen
	// pixels while the rendered size stays that of the content. The landscape rows are the
	// portrait ones with each pair swapped.
	const Case cases[] = {
		{ DisplayViewport::kScaleNone, kPortrait, 320, 480, 320, 480, 0, 0, 640, 1136 },
		{ DisplayViewport::kScaleZoomEven, kPortrait, 320, 480, 270, 480, -25, 0, 270, 480 },
		{ DisplayViewport::kScaleZoomStretch, kPortrait, 320, 480, 320, 480, 0, 0, 320, 480 },
		{ DisplayViewport::kScaleLetterbox, kPortrait, 320, 480, 320, 568, 0, 44, 320, 568 },
		{ DisplayViewport::kScaleAdaptive, kPortrait, 320, 480, 320, 480, 0, 0, 320, 480 },
		{ DisplayViewport::kScaleNone, kLandscapeRight, 480, 320, 480, 320, 0, 0, 1136, 640 },
		{ DisplayViewport::kScaleZoomEven, kLandscapeRight, 480, 320, 480, 270, 0, -25, 480, 270 },
		{ DisplayViewport::kScaleZoomStretch, kLandscapeRight, 480, 320, 480, 320, 0, 0, 480, 320 },
		{ DisplayViewport::kScaleLetterbox, kLandscapeRight, 480, 320, 568, 320, 44, 0, 568, 320 },
		{ DisplayViewport::kScaleAdaptive, kLandscapeRight, 480, 320, 480, 320, 0, 0, 480, 320 },
	};
	FixedSurface surface(640, 1136);
	for (const Case& c : cases)
	{
		// A fresh viewport for each case, because a landscape Initialize swaps the content size it
		// holds.
		GLDisplayViewport viewport(nullptr);
		Configure(viewport, surface, 320, 480, c.mode, c.orientation);
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", orientation " << c.orientation);
		EXPECT_EQ(c.contentWidth, viewport.GetContentWidth());
		EXPECT_EQ(c.contentHeight, viewport.GetContentHeight());
		EXPECT_EQ(c.renderedWidth, viewport.RenderedContentWidth());
		EXPECT_EQ(c.renderedHeight, viewport.RenderedContentHeight());
		EXPECT_FLOAT_EQ(c.xOrigin, viewport.GetXOrigin());
		EXPECT_FLOAT_EQ(c.yOrigin, viewport.GetYOrigin());
		EXPECT_FLOAT_EQ(c.actualWidth, viewport.ActualContentWidth());
		EXPECT_FLOAT_EQ(c.actualHeight, viewport.ActualContentHeight());
		// The surface size stays portrait even when the content is launched on its side.
		EXPECT_EQ(640, viewport.GetSurfaceWidth());
		EXPECT_EQ(1136, viewport.GetSurfaceHeight());
	}
}

TEST(GLDisplayViewport, LetterboxScreenMetrics)
{
	FixedSurface surface(640, 1136);
	GLDisplayViewport viewport(nullptr);
	Configure(viewport, surface, 320, 480, DisplayViewport::kScaleLetterbox, kPortrait);

	EXPECT_FLOAT_EQ(0.5f, viewport.GetScaleX());
	EXPECT_FLOAT_EQ(0.5f, viewport.GetScaleY());
	// The screen's edges in content units: 44 units of border above the content give -44, and 480
	// + 44 = 524 below it.
	EXPECT_EQ(Kav::Rect(0, -44, 320, 524), viewport.GetScreenContentBounds());
	EXPECT_EQ(640, viewport.GetScreenWidth());
	EXPECT_EQ(1136, viewport.GetScreenHeight());

	int x = 0, y = 0, w = 0, h = 0;
	// The arguments are changed in place. The content's corner lies 44 units down, and at 0.5
	// units per pixel that is 88 pixels.
	viewport.ContentToScreen(x, y, w, h);
	EXPECT_EQ(0, x);
	EXPECT_EQ(88, y);
	EXPECT_EQ(0, w);
	EXPECT_EQ(0, h);

	x = 0, y = 0, w = 320, h = 480;
	// The size is scaled too: 320 / 0.5 = 640 and 480 / 0.5 = 960. With 88 pixels above and below,
	// the height adds up to 1136.
	viewport.ContentToPixels(x, y, w, h);
	EXPECT_EQ(0, x);
	EXPECT_EQ(88, y);
	EXPECT_EQ(640, w);
	EXPECT_EQ(960, h);
}

// Content launched on its side lies across the portrait surface: its pixels
// are found turned back into the surface's frame.
TEST(GLDisplayViewport, LandscapeContentToPixels)
{
	FixedSurface surface(640, 1136);
	GLDisplayViewport viewport(nullptr);
	Configure(viewport, surface, 320, 480, DisplayViewport::kScaleLetterbox, kLandscapeRight);

	int x = 0, y = 0, w = 480, h = 320;
	// Upright in its own frame the content covers 960 x 640 pixels with 88 to its left. Turned
	// into the portrait surface, the sides swap to 640 x 960 and the 88 moves to y.
	viewport.ContentToPixels(x, y, w, h);
	EXPECT_EQ(0, x);
	EXPECT_EQ(88, y);
	EXPECT_EQ(640, w);
	EXPECT_EQ(960, h);
}

// Configuration is written for portrait: on a landscape launch "left" acts
// on the vertical axis.
TEST(GLDisplayViewport, LandscapeLaunchSwapsAlignments)
{
	FixedSurface surface(640, 1136);
	struct Case
	{
			int xAlign;
			float yOrigin;
	};
	// Even zoom in landscape shows 270 of the 320 content units vertically, so 50 are cut off.
	// Alignment -1 keeps the origin at 0, 0 splits the loss into -25 and 1 takes the full -50.
	const Case cases[] = { { -1, 0 }, { 0, -25 }, { 1, -50 } };
	for (const Case& c : cases)
	{
		GLDisplayViewport viewport(nullptr);
		Configure(viewport, surface, 320, 480, DisplayViewport::kScaleZoomEven, kLandscapeRight, c.xAlign, 0);
		EXPECT_EQ(c.xAlign, viewport.GetYAlign());
		// The rendered width equals the content width of 480, so there is no horizontal slack to
		// align.
		EXPECT_FLOAT_EQ(0, viewport.GetXOrigin()) << c.xAlign;
		EXPECT_FLOAT_EQ(c.yOrigin, viewport.GetYOrigin()) << c.xAlign;
	}
}

TEST(GLDisplayViewport, ReinitializeDoesNotSwapAgain)
{
	FixedSurface surface(640, 1136);
	GLDisplayViewport viewport(nullptr);
	Configure(viewport, surface, 320, 480, DisplayViewport::kScaleLetterbox, kLandscapeRight);
	// The content is already 480 x 320 after the first Initialize; swapping once more would bring
	// back 320 x 480 and move the 44 unit border to the other axis.
	viewport.Reinitialize(surface, kLandscapeRight);

	EXPECT_TRUE(viewport.IsInitialized());
	EXPECT_EQ(480, viewport.GetContentWidth());
	EXPECT_EQ(320, viewport.GetContentHeight());
	EXPECT_EQ(568, viewport.RenderedContentWidth());
	EXPECT_FLOAT_EQ(44, viewport.GetXOrigin());
}

TEST(GLDisplayViewport, UnsetContentTakesTheSurfaceSize)
{
	FixedSurface surface(320, 480);
	GLDisplayViewport viewport(nullptr);
	// Initialize is called without Configure, so neither content size nor scale mode has been set.
	viewport.Initialize(surface, kPortrait);

	EXPECT_EQ(320, viewport.GetContentWidth());
	EXPECT_EQ(480, viewport.GetContentHeight());
	EXPECT_EQ(320, viewport.RenderedContentWidth());
	EXPECT_EQ(480, viewport.RenderedContentHeight());
	EXPECT_FLOAT_EQ(0, viewport.GetXOrigin());
	EXPECT_FLOAT_EQ(0, viewport.GetYOrigin());
}

TEST(GLDisplayViewport, RotationSwapsSizesAndRealigns)
{
	FixedSurface surface(640, 1136);
	GLDisplayViewport viewport(nullptr);
	Configure(viewport, surface, 320, 480, DisplayViewport::kScaleLetterbox, kPortrait);

	// The same orientation changes nothing, not even stale offsets.
	viewport.SetAlignment(-1, -1);
	// Had the origin been worked out again, alignment -1 would have moved it to 0; staying at 44
	// shows the call returned early.
	viewport.SetOrientation(kPortrait);
	EXPECT_FLOAT_EQ(44, viewport.GetYOrigin());
	// Centring must be back before the real turn, which does apply the alignment.
	viewport.SetAlignment(0, 0);

	viewport.SetOrientation(kLandscapeRight);
	EXPECT_EQ(kLandscapeRight, viewport.GetContentOrientation());
	// The launch orientation is fixed at Initialize; only the content orientation follows later
	// turns.
	EXPECT_EQ(kPortrait, viewport.GetLaunchOrientation());
	EXPECT_EQ(480, viewport.GetContentWidth());
	EXPECT_EQ(320, viewport.GetContentHeight());
	EXPECT_EQ(568, viewport.RenderedContentWidth());
	EXPECT_EQ(320, viewport.RenderedContentHeight());
	EXPECT_FLOAT_EQ(44, viewport.GetXOrigin());
	EXPECT_FLOAT_EQ(0, viewport.GetYOrigin());

	viewport.SetOrientation(kPortrait);
	EXPECT_EQ(320, viewport.RenderedContentWidth());
	EXPECT_EQ(568, viewport.RenderedContentHeight());
	EXPECT_FLOAT_EQ(44, viewport.GetYOrigin());
}

// Turned from portrait through every orientation, each mode shows the
// screen's size in content units the way the content now stands, and the
// screen's edges where the turned origin puts them. Without a content size
// (mode none) the content is the screen.
TEST(GLDisplayViewport, ActualContentFollowsEveryTurn)
{
	struct Case
	{
			int mode;
			bool hasContentSize;
			float actualWidth, actualHeight;
			float xOrigin, yOrigin;
	};
	const Case cases[] = {
		{ DisplayViewport::kScaleNone, false, 640, 1136, 0, 0 },
		{ DisplayViewport::kScaleZoomEven, true, 270, 480, -25, 0 },
		{ DisplayViewport::kScaleZoomStretch, true, 320, 480, 0, 0 },
		{ DisplayViewport::kScaleLetterbox, true, 320, 568, 0, 44 },
		{ DisplayViewport::kScaleAdaptive, true, 320, 480, 0, 0 },
	};
	// The steps cover turns from upright to side and back, and the last one, 2 to 4, goes from one
	// landscape to the other, where sizes must not swap. One viewport goes through them all, so an
	// error in one turn would carry into the next.
	const int kTurns[] = { 4, 3, 2, 1, 2, 4 };
	FixedSurface surface(640, 1136);
	for (const Case& c : cases)
	{
		GLDisplayViewport viewport(nullptr);
		if (c.hasContentSize)
		{
			Configure(viewport, surface, 320, 480, c.mode, kPortrait);
		}
		else
		{
			viewport.Initialize(surface, kPortrait);
		}
		for (int orientation : kTurns)
		{
			viewport.SetOrientation(orientation);
			SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", orientation " << orientation);
			// The table holds upright values, so a landscape step swaps each pair: letterbox 320 x
			// 568 with origin (0, 44) becomes 568 x 320 with origin (44, 0).
			bool isTurned = DisplayViewport::IsLandscape(orientation);
			float width = isTurned ? c.actualHeight : c.actualWidth;
			float height = isTurned ? c.actualWidth : c.actualHeight;
			float xOrigin = isTurned ? c.yOrigin : c.xOrigin;
			float yOrigin = isTurned ? c.xOrigin : c.yOrigin;
			EXPECT_FLOAT_EQ(width, viewport.ActualContentWidth());
			EXPECT_FLOAT_EQ(height, viewport.ActualContentHeight());
			EXPECT_FLOAT_EQ(xOrigin, viewport.GetXOrigin());
			EXPECT_FLOAT_EQ(yOrigin, viewport.GetYOrigin());
			const Kav::Rect& screen = viewport.GetScreenContentBounds();
			EXPECT_FLOAT_EQ(-xOrigin, screen.xMin);
			EXPECT_FLOAT_EQ(-yOrigin, screen.yMin);
			// A negative origin pulls the edges inward: for upright even zoom they are 25 and 320
			// - 25 = 295, which leaves the 270 units that are visible.
			EXPECT_FLOAT_EQ(viewport.GetContentWidth() + xOrigin, screen.xMax);
			EXPECT_FLOAT_EQ(viewport.GetContentHeight() + yOrigin, screen.yMax);
		}
	}
}

TEST(GLDisplayViewport, AlphaAndClearColor)
{
	GLDisplayViewport viewport(nullptr);
	EXPECT_EQ(0xFF000000u, viewport.GetClearColor());
	EXPECT_EQ(255, viewport.GetAlpha());

	// SetAlpha returns the alpha it replaces. With true, the new value is combined with the
	// current one: 255 with 128 gives 127, not 128.
	EXPECT_EQ(255, viewport.SetAlpha(128, true));
	EXPECT_EQ(127, viewport.GetAlpha());
	// Combining with 255 leaves the current alpha as it was.
	EXPECT_EQ(127, viewport.SetAlpha(255, true));
	EXPECT_EQ(127, viewport.GetAlpha());
	// With false the value replaces the current alpha outright.
	EXPECT_EQ(127, viewport.SetAlpha(200, false));
	EXPECT_EQ(200, viewport.GetAlpha());
}
