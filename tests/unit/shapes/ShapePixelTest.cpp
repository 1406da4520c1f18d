/*
 * Runs small Lua games and compares single pixels of the resulting screenshot with the colours
 * expected there. Each test writes main.lua, lets Run fill a Screenshot, then probes points picked
 * just inside and just outside an edge. Most scripts use a blue or black background, so a shape
 * that is missing or clipped shows up as that colour. The later tests are about containers: where
 * they clip, whether both ways of clipping agree, and whether the clip stays confined to the
 * container's own children.
 */
#include "ScreenshotSupport.h"

// Shapes, lines and containers drawn through the real host.
using ShapePixelTest = GameScreenshotTest;

TEST_F(ShapePixelTest, CircleAndStrokedRect)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local c = display.newCircle(60, 60, 40)\n"
		"c:setFillColor(1, 0, 0)\n"
		"local r = display.newRect(160, 240, 100, 100)\n"
		"r:setFillColor(0, 0, 0, 0)\n"
		"r:setStrokeColor(1, 0, 0)\n"
		"r.strokeWidth = 4\n"
		"local q = display.newRect(260, 60, 40, 40)\n"
		"q.fill = nil\n"
		"for i = 1, q.fillVertexCount do q:setFillVertexColor(i, 0, 1, 0) end\n");
	Screenshot shot;
	// A fatal failure inside Run only leaves Run, so this wrapper is what stops the test before it
	// probes an unfilled screenshot.
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(260, 60), 0, 255, 0)) << "vertex colours on a fill made white";
	EXPECT_TRUE(IsColor(shot.At(60, 60), 255, 0, 0)) << "centre";
	// 36 above the centre, within the radius of 40.
	EXPECT_TRUE(IsColor(shot.At(60, 24), 255, 0, 0)) << "inside the top";
	// 29 across and 29 down is about 41 from the centre, just past the radius, yet still within
	// the bounds 20..100. A square drawn in place of the circle would fail here.
	EXPECT_TRUE(IsColor(shot.At(89, 89), 0, 0, 255)) << "outside, by the corner of the bounds";
	// The rect's left edge is at 160 - 50 = 110, so this pixel can only be red through the stroke
	// reaching outwards.
	EXPECT_TRUE(IsColor(shot.At(109, 240), 255, 0, 0)) << "left stroke";
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 0, 255)) << "transparent fill";
	EXPECT_TRUE(IsColor(shot.At(104, 240), 0, 0, 255)) << "outside the stroke";
}

TEST_F(ShapePixelTest, LinesAndPolygons)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local l = display.newLine(50, 100, 250, 100)\n"
		"l:setStrokeColor(1, 0, 0)\n"
		"l.strokeWidth = 4\n"
		"local p = display.newPolygon(160, 300, { 0, 0, 80, 0, 80, 80, 40, 20, 0, 80 })\n"
		"p:setFillColor(0, 1, 0)\n"
		"local m = display.newMesh(60, 400, { mode = 'indexed', vertices = { 0, 0, 40, 0, 40, 40, 0, 40 },\n"
		"	indices = { 1, 2, 3, 1, 3, 4, 1, 2, 9 } })\n"
		"m:setFillColor(1, 1, 0)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(150, 100), 255, 0, 0)) << "on the line";
	EXPECT_TRUE(IsColor(shot.At(150, 110), 0, 0, 255)) << "beside the line";
	// The polygon spans 120..200 x 260..340; its notch dips to y 280 at x 160.
	EXPECT_TRUE(IsColor(shot.At(160, 270), 0, 255, 0)) << "above the notch";
	EXPECT_TRUE(IsColor(shot.At(160, 320), 0, 0, 255)) << "inside the notch";
	// The notch's left side runs from (160, 280) to (120, 340). At y 330 the leg is therefore less
	// than 7 pixels wide, and x 125 lies just within it.
	EXPECT_TRUE(IsColor(shot.At(125, 330), 0, 255, 0)) << "left leg";
	// The triangle with index 9 is cut; the two before it still draw.
	EXPECT_TRUE(IsColor(shot.At(50, 390), 255, 255, 0)) << "indexed mesh";
	// The mesh covers 40..80 by 380..420. Both probes lie on the diagonal from (40, 380) to (80,
	// 420) that its two triangles share.
	EXPECT_TRUE(IsColor(shot.At(70, 410), 255, 255, 0)) << "indexed mesh";
	EXPECT_TRUE(IsColor(shot.At(90, 400), 0, 0, 255)) << "beside the mesh";
}

TEST_F(ShapePixelTest, ContainerClipsItsChildren)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local c = display.newContainer(100, 100)\n"
		"c.x, c.y = 160, 240\n"
		"local r = display.newRect(c, 0, 0, 300, 40)\n"
		"r:setFillColor(1, 0, 0)\n"
		"local gone = display.newContainer(40, 40)\n"
		"gone.x, gone.y = 40, 40\n"
		"display.newRect(gone, 0, 0, 40, 40)\n"
		"gone.width = 0\n"
		"local corner = display.newContainer(60, 60)\n"
		"corner.anchorChildren = false\n"
		"corner.anchorX, corner.anchorY = 0, 0\n"
		"corner.x, corner.y = 200, 40\n"
		"display.newRect(corner, 0, 0, 200, 200):setFillColor(0, 1, 0)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	// The container spans 110..210 in x, while its child spans 10..310. The blue probes at 215 and
	// 100 are thus inside the child, and only the clip can hide it there.
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0)) << "inside the clip";
	EXPECT_TRUE(IsColor(shot.At(205, 240), 255, 0, 0)) << "near the right edge";
	EXPECT_TRUE(IsColor(shot.At(215, 240), 0, 0, 255)) << "clipped beyond x = 210";
	EXPECT_TRUE(IsColor(shot.At(100, 240), 0, 0, 255)) << "clipped before x = 110";
	EXPECT_TRUE(IsColor(shot.At(40, 40), 0, 0, 255)) << "a container of width 0 hides its children";
	// Unanchored children stay put; the clip spans (0, 0) to (60, 60) from the container's origin.
	EXPECT_TRUE(IsColor(shot.At(230, 70), 0, 255, 0)) << "inside the corner clip";
	// The child is centred on the container's origin (200, 40) and covers 100..300 by -60..140.
	// The three blue probes all fall within it but outside the clip, which is 200..260 by 40..100.
	EXPECT_TRUE(IsColor(shot.At(190, 70), 0, 0, 255)) << "left of the corner clip";
	EXPECT_TRUE(IsColor(shot.At(230, 30), 0, 0, 255)) << "above the corner clip";
	EXPECT_TRUE(IsColor(shot.At(265, 70), 0, 0, 255)) << "right of the corner clip";
}

// An unrotated container clips with the scissor test, a rotated one with its
// mask: turned by a ten-thousandth of a degree the two must keep the same
// pixels (the turn moves no edge by a thousandth of a pixel), for
// edges between pixel centres, nested containers and a child whose effect
// renders off-screen, at 1:1 and scaled content.
TEST_F(ShapePixelTest, ScissorAndMaskClipTheSamePixels)
{
	// The left half of the screen holds the unrotated containers and the right half the same ones,
	// turned and moved by 160. The inner container reaches past the outer one: it spans
	// 94.75..125.75 in x and starts at y 146.2, while the outer one ends at x 120 and starts at y
	// 160, so both clips have to be combined.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"for half = 0, 1 do\n"
		"	local ox, turn = half * 160, half * 0.0001\n"
		"	local a = display.newContainer(61, 47)\n"
		"	a.x, a.y, a.rotation = ox + 40.25, 60.4, turn\n"
		"	display.newRect(a, 0, 0, 200, 200):setFillColor(1, 0, 0)\n"
		"	local outer = display.newContainer(80, 80)\n"
		"	outer.x, outer.y, outer.rotation = ox + 80, 200, turn\n"
		"	display.newRect(outer, 0, 0, 200, 200):setFillColor(0.5, 0.5, 0.5)\n"
		"	local inner = display.newContainer(31, 33)\n"
		"	outer:insert(inner)\n"
		"	inner.x, inner.y = 30.25, -37.3\n"
		"	display.newRect(inner, 0, 0, 200, 200):setFillColor(0, 1, 0)\n"
		"	local fx = display.newContainer(50.5, 50.5)\n"
		"	fx.x, fx.y, fx.rotation = ox + 80, 330, turn\n"
		"	local blurred = display.newRect(fx, 0, 0, 40, 40)\n"
		"	blurred.fill.effect = 'filter.blurGaussian'\n"
		"end\n");
	for (const char* config : { "", "application = { content = { width = 320, height = 480, scale = 'letterbox' } }\n" })
	{
		Write("config.lua", config);
		Screenshot shot;
		// An empty config gives 1:1 content. The other one stretches 320x480 content to 480x720, a
		// factor of 1.5, where the shift of 160 units becomes 240 pixels. That is again half the
		// width and a whole number, so both halves keep the same position relative to the pixel
		// centres.
		ASSERT_NO_FATAL_FAILURE(Run(*config ? "480x720" : "320x480", shot));
		int half = shot.fWidth / 2, differing = 0;
		for (int y = 0; y < shot.fHeight; ++y)
		{
			for (int x = 0; x < half; ++x)
			{
				Pixel p = shot.At(x, y), q = shot.At(x + half, y);
				// Up to 2 steps of difference per channel are accepted as rounding.
				if (abs(p.r - q.r) > 2 || abs(p.g - q.g) > 2 || abs(p.b - q.b) > 2)
				{
					++differing;
				}
			}
		}
		EXPECT_EQ(0, differing) << (*config ? "scaled content" : "1:1 content");
		// Two blank halves would match too, so this makes sure something was drawn. At 1:1 the
		// probe is (40, 60), and at 1.5 it is (60, 90), the same point of the content.
		EXPECT_TRUE(IsColor(shot.At(half / 4, shot.fHeight / 8), 255, 0, 0)) << "the first container draws";
	}
}

// Half-transparent red children over black read 126 where drawn once and
// 191 where drawn twice: the clip must hold for whatever is drawn after a
// container with the same state (a plain rect), in nested containers, in a
// snapshot, in a canvas and before effects.
TEST_F(ShapePixelTest, AContainersClipHoldsForWhatFollows)
{
	// The strips made by wide are 300 long, far longer than the containers, so they show at once
	// where a clip is lost. The first container spans 10..110 and its strip -90..210, which puts
	// the probe at x 150 on the strip but outside the clip.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local function wide(parent, x, y, h)\n"
		"	local r = display.newRect(x, y, 300, h or 10)\n"
		"	if parent then parent:insert(r) r.x, r.y = x, y end\n"
		"	r:setFillColor(1, 0, 0, 0.5)\n"
		"	return r\n"
		"end\n"
		"local a = display.newContainer(100, 40)\n"
		"a.x, a.y = 60, 40\n"
		"wide(a, 0, 0)\n"
		"wide(nil, 300, 10, 4)\n"
		"local outer = display.newContainer(200, 60)\n"
		"outer.x, outer.y = 160, 120\n"
		"local inner = display.newContainer(40, 40)\n"
		"outer:insert(inner)\n"
		"inner.x = -60\n"
		"wide(inner, 0, 0)\n"
		"wide(outer, 0, 20, 4)\n"
		"wide(nil, 300, 100, 4)\n"
		"local s = display.newSnapshot(200, 60)\n"
		"s.x, s.y = 160, 220\n"
		"local sc = display.newContainer(40, 40)\n"
		"s.group:insert(sc)\n"
		"wide(sc, 0, 0)\n"
		"wide(s.group, 0, 20, 4)\n"
		"s:invalidate()\n"
		"wide(nil, 300, 200, 4)\n"
		"local canvas = graphics.newTexture{ type = 'canvas', width = 200, height = 60 }\n"
		"local cc = display.newContainer(40, 40)\n"
		"wide(cc, 0, 0)\n"
		"local after = wide(nil, 0, 20, 4)\n"
		"canvas:draw(cc)\n"
		"canvas:draw(after)\n"
		"canvas:invalidate()\n"
		"local img = display.newImageRect(canvas.filename, canvas.baseDir, 200, 60)\n"
		"img.x, img.y = 160, 320\n"
		"wide(nil, 300, 300, 4)\n"
		"local e = display.newContainer(40, 40)\n"
		"e.x, e.y = 60, 420\n"
		"wide(e, 0, 0)\n"
		"local blur = display.newRect(200, 420, 40, 40)\n"
		"blur.fill.effect = 'filter.blurGaussian'\n"
		"local inverted = display.newRect(280, 420, 20, 20)\n"
		"inverted:setFillColor(1, 0, 0, 0.5)\n"
		"inverted.fill.effect = 'filter.invert'\n"
		"wide(nil, 300, 460, 4)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	struct Probe
	{
			// The red value expected at the point; green and blue must be 0.
			int x, y, red;
			const char* what;
	};
	const Probe probes[] = {
		{ 60, 40, 126, "inside a container followed by a rect" },
		{ 150, 40, 0, "outside a container followed by a rect" },
		{ 100, 120, 126, "inside the inner container" },
		{ 150, 120, 0, "outside the inner container, inside the outer" },
		{ 20, 120, 0, "outside both containers" },
		{ 200, 140, 126, "the outer container's child after the inner one" },
		{ 280, 140, 0, "the outer container's clip after the inner one" },
		{ 160, 220, 126, "inside a container in a snapshot" },
		{ 200, 220, 0, "outside a container in a snapshot" },
		{ 200, 240, 126, "the snapshot's child after the container" },
		{ 160, 320, 126, "inside a container in a canvas" },
		{ 200, 320, 0, "outside a container in a canvas" },
		{ 200, 340, 126, "the canvas's child after the container" },
		{ 60, 420, 126, "inside a container before effects" },
		{ 120, 420, 0, "outside a container before effects" },
	};
	for (const Probe& p : probes)
	{
		EXPECT_TRUE(IsColor(shot.At(p.x, p.y), p.red, 0, 0, 2)) << p.what;
	}
	// The blurred rect is opaque white, and its centre is far enough from the edges to stay so.
	EXPECT_TRUE(IsColor(shot.At(200, 420), 255, 255, 255, 2)) << "a blurred rect after a container";
	// Red inverts to cyan, which at half alpha over black leaves almost no red and about half of
	// green and blue.
	EXPECT_TRUE(IsColor(shot.At(280, 420), 1, 127, 127, 2)) << "an inverted rect after a container";
}
