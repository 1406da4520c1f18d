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
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(260, 60), 0, 255, 0)) << "vertex colours on a fill made white";
	EXPECT_TRUE(IsColor(shot.At(60, 60), 255, 0, 0)) << "centre";
	EXPECT_TRUE(IsColor(shot.At(60, 24), 255, 0, 0)) << "inside the top";
	EXPECT_TRUE(IsColor(shot.At(89, 89), 0, 0, 255)) << "outside, by the corner of the bounds";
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
	EXPECT_TRUE(IsColor(shot.At(125, 330), 0, 255, 0)) << "left leg";
	// The triangle with index 9 is cut; the two before it still draw.
	EXPECT_TRUE(IsColor(shot.At(50, 390), 255, 255, 0)) << "indexed mesh";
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
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0)) << "inside the clip";
	EXPECT_TRUE(IsColor(shot.At(205, 240), 255, 0, 0)) << "near the right edge";
	EXPECT_TRUE(IsColor(shot.At(215, 240), 0, 0, 255)) << "clipped beyond x = 210";
	EXPECT_TRUE(IsColor(shot.At(100, 240), 0, 0, 255)) << "clipped before x = 110";
	EXPECT_TRUE(IsColor(shot.At(40, 40), 0, 0, 255)) << "a container of width 0 hides its children";
	// Unanchored children stay put; the clip spans (0, 0) to (60, 60) from the container's origin.
	EXPECT_TRUE(IsColor(shot.At(230, 70), 0, 255, 0)) << "inside the corner clip";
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
		ASSERT_NO_FATAL_FAILURE(Run(*config ? "480x720" : "320x480", shot));
		int half = shot.fWidth / 2, differing = 0;
		for (int y = 0; y < shot.fHeight; ++y)
		{
			for (int x = 0; x < half; ++x)
			{
				Pixel p = shot.At(x, y), q = shot.At(x + half, y);
				if (abs(p.r - q.r) > 2 || abs(p.g - q.g) > 2 || abs(p.b - q.b) > 2)
				{
					++differing;
				}
			}
		}
		EXPECT_EQ(0, differing) << (*config ? "scaled content" : "1:1 content");
		EXPECT_TRUE(IsColor(shot.At(half / 4, shot.fHeight / 8), 255, 0, 0)) << "the first container draws";
	}
}
