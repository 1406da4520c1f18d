#include "ScreenshotSupport.h"

#include <fstream>

// fixtures/sheet.png (made by make_sheet.py): cell n of the 4x4 grid of
// 64x64 cells, row by row, has this colour.
static Pixel
CellColor(int n)
{
	return Pixel{ n * 15, 255 - n * 15, (n * 85) % 256, 255 };
}

static ::testing::AssertionResult
IsCell(const Pixel& p, int n)
{
	Pixel c = CellColor(n);
	return IsColor(p, c.r, c.g, c.b, 1) << " expected cell " << n;
}

class SheetPixelTest : public GameScreenshotTest
{
	protected:
		void CopySheet()
		{
			std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/tests/unit/sprites/fixtures/sheet.png", std::ios::binary);
			std::ofstream out(fGame + "/sheet.png", std::ios::binary);
			out << in.rdbuf();
		}
};

// Images, image rectangles, fills and sprites each show their frame's cell.
TEST_F(SheetPixelTest, FramesShowTheirCells)
{
	CopySheet();
	Write("main.lua",
		"display.newRect(160, 240, 320, 480):setFillColor(0)\n"
		"local sheet = graphics.newImageSheet('sheet.png', { width = 64, height = 64, numFrames = 16 })\n"
		"display.newImage(sheet, 6, 60, 60)\n"
		"local wide = display.newImageRect(sheet, 11, 120, 40)\n"
		"wide.x, wide.y = 200, 60\n"
		"local last = display.newImage(sheet, 1, 60, 160)\n"
		"last.fill.frame = 1000\n"
		"assert(last.fill.frame == 16)\n"
		"local sprite = display.newSprite(sheet, { frames = { 3, 14, 9 } })\n"
		"sprite.x, sprite.y = 200, 160\n"
		"sprite:setFrame(2)\n"
		"local played = display.newSprite(sheet, { start = 2, count = 3 })\n"
		"played.x, played.y = 60, 260\n"
		"played:play()\n"
		"local quarters = graphics.newImageSheet('sheet.png', { width = 128, height = 128, numFrames = 4 })\n"
		"local multi = display.newSprite(sheet, { { name = 'a', frames = { 1 } }, { name = 'b', sheet = quarters, frames = { 4 } } })\n"
		"multi.x, multi.y = 200, 380\n"
		"multi:setSequence('b')\n");
	Screenshot shot;
	Run("320x480", shot, 3);
	EXPECT_TRUE(IsCell(shot.At(60, 60), 6));
	// Cell edges stay inside the 120x40 rectangle.
	EXPECT_TRUE(IsCell(shot.At(145, 45), 11));
	EXPECT_TRUE(IsCell(shot.At(255, 75), 11));
	EXPECT_TRUE(IsColor(shot.At(265, 60), 0, 0, 0));
	EXPECT_TRUE(IsCell(shot.At(60, 160), 16));
	EXPECT_TRUE(IsCell(shot.At(200, 160), 14));
	// Three frames: began on 2, then 3, then 4.
	EXPECT_TRUE(IsCell(shot.At(60, 260), 4));
	// A sequence over another sheet brings its paint and its frame's size.
	EXPECT_TRUE(IsCell(shot.At(150, 330), 11));
	EXPECT_TRUE(IsCell(shot.At(250, 430), 16));
}
