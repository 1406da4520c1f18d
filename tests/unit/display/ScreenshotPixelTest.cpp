/*
 * Runs small Lua programs in the real host and checks single pixels of the resulting picture. Each
 * test writes its scripts first, then Run fills a Screenshot, and points just inside and outside
 * an expected edge show where shapes landed.
 */
#include "ScreenshotSupport.h"

// The display tree drawn through the real host.
using ScreenshotPixelTest = GameScreenshotTest;

TEST_F(ScreenshotPixelTest, RectOverBackground)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local r = display.newRect(160, 240, 100, 100)\n"
		"r:setFillColor(1, 0, 0)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	ASSERT_EQ(320, shot.fWidth);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(5, 5), 0, 0, 255));
	// The rect covers x 110 to 210 and y 190 to 290: this point is just inside its corner, the
	// next two are just outside its left and bottom edges.
	EXPECT_TRUE(IsColor(shot.At(111, 191), 255, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(108, 240), 0, 0, 255));
	EXPECT_TRUE(IsColor(shot.At(160, 292), 0, 0, 255));
}

TEST_F(ScreenshotPixelTest, GroupsCarryTransformAndAlpha)
{
	Write("main.lua",
		"local g = display.newGroup()\n"
		"g.x, g.y, g.rotation = 200, 50, 90\n"
		"display.newRect(g, 0, 0, 40, 20)\n"
		"local faded = display.newGroup()\n"
		"faded.alpha = 0.5\n"
		"local green = display.newRect(faded, 60, 400, 40, 40)\n"
		"green:setFillColor(0, 1, 0)\n"
		"local gone = display.newRect(260, 400, 40, 40)\n"
		"gone.isVisible = false\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	// Turned about (200, 50), the rect covers x 190 to 210 and y 30 to 70. Unrotated it would miss
	// this point and cover the next one.
	EXPECT_TRUE(IsColor(shot.At(200, 66), 255, 255, 255)) << "rotated: 20 wide, 40 high";
	EXPECT_TRUE(IsColor(shot.At(215, 50), 0, 0, 0));
	// 255 x 127 >> 8 cumulative alpha, then the colour times it.
	EXPECT_TRUE(IsColor(shot.At(60, 400), 0, 125, 0, 2)) << "half of the group's alpha";
	EXPECT_TRUE(IsColor(shot.At(260, 400), 0, 0, 0));
}

TEST_F(ScreenshotPixelTest, LetterboxPlacesContentInsideTheScreen)
{
	Write("config.lua", "application = { content = { width = 320, height = 480, scale = 'letterbox' } }\n");
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local r = display.newRect(160, 240, 100, 100)\n"
		"r:setFillColor(1, 0, 0)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("640x1136", shot));
	// Two pixels per content unit, 44 units of border above: content y 190..290
	// lands at 2 (44 + y), 468..668.
	EXPECT_TRUE(IsColor(shot.At(320, 568), 255, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(320, 470), 255, 0, 0));
	// Four pixels above the top edge at 468, and below, four past the bottom edge at 668.
	EXPECT_TRUE(IsColor(shot.At(320, 464), 0, 0, 255));
	EXPECT_TRUE(IsColor(shot.At(320, 672), 0, 0, 255));
	// The background colour fills the border too.
	EXPECT_TRUE(IsColor(shot.At(5, 5), 0, 0, 255));
}
