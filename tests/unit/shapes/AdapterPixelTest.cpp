/*
 * Runs small Lua games, takes a screenshot of each and compares single pixels with colours worked
 * out from the geometry. Each test writes main.lua and any images first, then calls Run, which
 * fills the Screenshot and leaves the game's printed text in fOutput. Objects are changed through
 * their path, fill or stroke after creation, so the sample points are chosen where the old and new
 * looks differ.
 */
#include "ScreenshotSupport.h"

// Changes made through object.path, object.fill and object.stroke reach the
// screen.
class AdapterPixelTest : public GameScreenshotTest
{
	protected:
		// An RGBA image of width x 1 texels repeated over height rows.
		void WriteStrip(const char* name, const std::vector<Pixel>& texels, int height)
		{
			// The texel list is one row, so its size is the image width; the loop below appends
			// that row once per line of height.
			int width = (int)texels.size();
			std::vector<uint8_t> pixels;
			for (int y = 0; y < height; y++)
			{
				for (const Pixel& p : texels)
				{
					pixels.insert(pixels.end(), { (uint8_t)p.r, (uint8_t)p.g, (uint8_t)p.b, (uint8_t)p.a });
				}
			}
			WritePNG(name, pixels, width, height);
		}
};

TEST_F(AdapterPixelTest, PathChangesRetesselate)
{
	// Each shape is created small and then changed. The circle grows from radius 10 to 40, so x
	// 115 is 35 from its centre and inside, while x 125 is 45 away and outside. The rounded rect
	// grows from x 230..250 to 190..290. The rect's bottom-right corner moves from (180, 260) to
	// (220, 260).
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local c = display.newCircle(80, 80, 10)\n"
		"c:setFillColor(1, 0, 0)\n"
		"c.path.radius = 40\n"
		"local rr = display.newRoundedRect(240, 80, 20, 20, 0)\n"
		"rr:setFillColor(0, 1, 0)\n"
		"rr.path.width = 100\n"
		"local r = display.newRect(160, 240, 40, 40)\n"
		"r:setFillColor(1, 1, 0)\n"
		"r.path.x3 = 40\n"
		"local m = display.newMesh(160, 400, { vertices = { 0, 0, 40, 0, 0, 40 } })\n"
		"m:setFillColor(1, 0, 1)\n"
		"m.path:setVertex(2, 80, 0)\n");
	Screenshot shot;
	// Assertions inside Run end just that helper, so the wrapper is needed to stop the test before
	// it samples an unfilled screenshot.
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(115, 80), 255, 0, 0)) << "inside the new radius";
	EXPECT_TRUE(IsColor(shot.At(125, 80), 0, 0, 255)) << "beyond it";
	EXPECT_TRUE(IsColor(shot.At(285, 80), 0, 255, 0)) << "the rounded rect is 100 wide";
	EXPECT_TRUE(IsColor(shot.At(178, 255), 255, 255, 0)) << "left of the original bottom-right corner";
	EXPECT_TRUE(IsColor(shot.At(215, 255), 255, 255, 0)) << "inside the corner pulled right by 40";
	// The mesh spans x 140..220 once vertex 2 moves from (40, 0) to (80, 0);
	// its offset stays at its first centre (20, 20).
	EXPECT_TRUE(IsColor(shot.At(195, 383), 255, 0, 255)) << "inside the widened triangle";
	// The slanted edge now runs from (220, 380) to (140, 420), so at y 383 it lies at x 214.
	// Before the change it lay at x 177 there, so the point at 195 shows the move and 225 stays
	// background.
	EXPECT_TRUE(IsColor(shot.At(225, 383), 0, 0, 255)) << "beyond it";
}

TEST_F(AdapterPixelTest, PaintChannelsAndBlendModes)
{
	// Single channels are written so that the untouched ones must survive: red plus g = 1 gives
	// yellow, and the line, which is never given a red value, keeps full red once green and blue
	// are 0. The square's fill is transparent, so its colour on screen comes from the stroke.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local a = display.newRect(80, 80, 60, 60)\n"
		"a:setFillColor(1, 0, 0)\n"
		"a.fill.g = 1\n"
		"local under = display.newRect(240, 80, 60, 60)\n"
		"under:setFillColor(0, 0, 1)\n"
		"local over = display.newRect(240, 80, 60, 60)\n"
		"over:setFillColor(1, 0, 0)\n"
		"over.fill.blendMode = 'add'\n"
		"local s = display.newRect(160, 240, 100, 100)\n"
		"s:setFillColor(0, 0, 0, 0)\n"
		"s.strokeWidth = 6\n"
		"s.stroke.r, s.stroke.g, s.stroke.b = 0, 1, 0\n"
		"local line = display.newLine(20, 400, 300, 400)\n"
		"line.strokeWidth = 6\n"
		"line.stroke.g, line.stroke.b = 0, 0\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(80, 80), 255, 255, 0)) << "fill.g = 1 over red";
	// Adding (255, 0, 0) to (0, 0, 255) gives magenta; normal blending would leave plain red.
	EXPECT_TRUE(IsColor(shot.At(240, 80), 255, 0, 255)) << "red added over blue";
	// The square is 100 wide around x 160, so x 110 is its left edge, where the stroke is drawn.
	EXPECT_TRUE(IsColor(shot.At(110, 240), 0, 255, 0)) << "stroke channels";
	EXPECT_TRUE(IsColor(shot.At(160, 400), 255, 0, 0)) << "line stroke channels";
}

TEST_F(AdapterPixelTest, ImageFillAndItsTextureTransform)
{
	// Two texels of each colour, so sampling at a texel pair's centre line
	// reads one colour whatever the filter.
	Pixel red = { 255, 0, 0, 255 }, green = { 0, 255, 0, 255 }, blue = { 0, 0, 255, 255 };
	// Eight texels across a 160-wide rect are 20 screen pixels each. The rect starts at x 80, so x
	// 100 falls between the two red texels and x 180 between the two blue ones.
	ASSERT_NO_FATAL_FAILURE(WriteStrip("strip.png", { red, red, green, green, blue, blue, red, red }, 8));
	// The two fills name the same file, once without a base directory and once with
	// system.ResourceDirectory. The values are printed because the screenshot cannot show what a
	// property reads back as.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local plain = display.newRect(160, 100, 160, 80)\n"
		"plain.fill = { type = 'image', filename = 'strip.png' }\n"
		"local scaled = display.newRect(160, 300, 160, 80)\n"
		"scaled.fill = { type = 'image', filename = 'strip.png', baseDir = system.ResourceDirectory }\n"
		"scaled.fill.scaleX = 2\n"
		"print('scaleX reads ' .. scaled.fill.scaleX)\n"
		"scaled.fill.scaleY = 0\n"
		"print('scaleY after 0 reads ' .. scaled.fill.scaleY)\n"
		"print('a colour paint has no x: ' .. tostring(display.newRect(0, 0, 1, 1).fill.x))\n"
		"local missing = display.newRect(160, 420, 40, 40)\n"
		"missing.fill = { type = 'image', filename = 'missing.png' }\n"
		"print('missing fill: ' .. tostring(missing.fill))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	// x 100 is u 0.125 of the 160-wide rect; scaled by 2 about the centre it
	// samples u 0.3125, the middle of the green pair.
	EXPECT_TRUE(IsColor(shot.At(100, 100), 255, 0, 0)) << "plain image, left";
	EXPECT_TRUE(IsColor(shot.At(180, 100), 0, 0, 255)) << "plain image, right of centre";
	// The scaled position is 0.5 - 0.375 / 2 = 0.3125, and eight texels times that is 2.5, which
	// is green; unscaled, the same x would be red.
	EXPECT_TRUE(IsColor(shot.At(100, 300), 0, 255, 0)) << "scaled image";
	EXPECT_NE(std::string::npos, fOutput.find("scaleX reads 2\n")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("scaleY after 0 reads 1\n")) << "a scale of 0 has no inverse: ignored\n"
																		   << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("a colour paint has no x: nil")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("Failed to find image 'missing.png'")) << fOutput;
	// A failed image load leaves the object without a fill instead of keeping the old colour.
	EXPECT_NE(std::string::npos, fOutput.find("missing fill: nil")) << fOutput;
}

// colour 1 red, colour 2 blue: "down" puts red at the top, "up" at the
// bottom, "right" on the left and "left" on the right.
TEST_F(AdapterPixelTest, GradientDirections)
{
	// The last box changes its second colour in frame 2, when the gradient has already been drawn
	// once, so the write must reach a texture in use. The pcall passes a number where a colour
	// table is needed and prints just its status.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local function box(x, y, direction)\n"
		"	local r = display.newRect(x, y, 100, 100)\n"
		"	r.fill = graphics.newGradient({ 1, 0, 0 }, { 0, 0, 1 }, direction)\n"
		"	return r\n"
		"end\n"
		"box(80, 80, 'down')\n"
		"box(240, 80, 'up')\n"
		"box(80, 240, 'right')\n"
		"box(240, 240, 'left')\n"
		"local turned = display.newRect(80, 400, 100, 100)\n"
		"turned.fill = { type = 'gradient', color1 = { 1, 0, 0 }, color2 = { 0, 0, 1 }, direction = 90 }\n"
		"local method = display.newRect(240, 400, 100, 100)\n"
		"method:setFillColor(graphics.newGradient({ 0, 1, 0 }, { 0, 0, 1 }, 'down'))\n"
		"local frame = 0\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	frame = frame + 1\n"
		"	if frame == 2 then method.fill.r2, method.fill.g2, method.fill.b2 = 0, 1, 0 end\n"
		"end)\n"
		"print('newGradient needs tables: ' .. tostring(pcall(graphics.newGradient, 1, {}, 'up')))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	// The samples lie 3 pixels inside a 100-pixel box, where about 3 percent of the other colour
	// is mixed in, so near-pure limits are used instead of exact values.
	auto isReddish = [](const Pixel& p)
	{ return p.r > 200 && p.b < 60; };
	auto isBluish = [](const Pixel& p)
	{ return p.b > 200 && p.r < 60; };
	struct Case
	{
			int x, y;
			bool red;
			const char* what;
	};
	const Case cases[] = {
		{ 80, 33, true, "down: top" },
		{ 80, 127, false, "down: bottom" },
		{ 240, 33, false, "up: top" },
		{ 240, 127, true, "up: bottom" },
		{ 33, 240, true, "right: left" },
		{ 127, 240, false, "right: right" },
		{ 193, 240, false, "left: left" },
		{ 287, 240, true, "left: right" },
	};
	for (const Case& c : cases)
	{
		Pixel p = shot.At(c.x, c.y);
		EXPECT_TRUE(c.red ? isReddish(p) : isBluish(p)) << c.what << ": (" << p.r << ", " << p.g << ", " << p.b << ")";
	}
	// Turned by 90 degrees the blend runs across: the top and bottom edges
	// match at the middle, the left and right edges differ.
	Pixel left = shot.At(33, 400), right = shot.At(127, 400);
	// Either side may be the red one: the test fixes that the blend runs across, not which way the
	// angle turns it.
	EXPECT_TRUE((isReddish(left) && isBluish(right)) || (isBluish(left) && isReddish(right)))
		<< "(" << left.r << ", " << left.b << ") (" << right.r << ", " << right.b << ")";
	// Writing r2, g2 and b2 changes the end pixel and leaves the blend above it, so the sample has
	// to be in the box's last row, 449.
	EXPECT_TRUE(IsColor(shot.At(240, 449), 0, 255, 0, 8)) << "setFillColor takes a gradient; r2..b2 rewrite its bottom end pixel after it was drawn";
	EXPECT_NE(std::string::npos, fOutput.find("newGradient needs tables: false")) << fOutput;
}
