/*
 * Runs a small Lua game through the screenshot harness and searches its printed output for the
 * messages sprites give on bad input. The fixture puts a sheet image beside the script, and the
 * test then checks both the messages and how many warnings there were.
 */
#include "ScreenshotSupport.h"

#include <fstream>

// What a sprite corrects or refuses is reported to the author in the host's
// log; warnings name the script line.
class SpriteWarningTest : public GameScreenshotTest
{
	protected:
		void CopySheet()
		{
			std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/tests/unit/sprites/fixtures/sheet.png", std::ios::binary);
			std::ofstream out(fGame + "/sheet.png", std::ios::binary);
			out << in.rdbuf();
		}

		bool Printed(const std::string& text) const { return fOutput.find(text) != std::string::npos; }
};

TEST_F(SpriteWarningTest, CorrectionsAndRefusalsArePrinted)
{
	CopySheet();
	Write("main.lua",
		"local sheet = graphics.newImageSheet('sheet.png', { width = 64, height = 64, numFrames = 16 })\n"
		"local s = display.newSprite(sheet, { frames = { 1, 2, 3, 4 } })\n"
		"s.timeScale = 0\n"
		"s:setFrame(0)\n"
		"print('low', s.frame)\n"
		"s:setFrame(5)\n"
		"print('high', s.frame)\n"
		"s:setFrame(3)\n"
		"s.timeScale = 1\n"
		"print('data', display.newSprite(display.newGroup(), sheet, 5))\n"
		"print('empty', display.newSprite(graphics.newImageSheet('sheet.png', {}), { frames = { 1 } }))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 1));
	// Lua's print puts a tab between values, so "data" followed directly by a newline means
	// newSprite returned no value at all; a nil would print as "data\tnil".
	const char* const expected[] = {
		"sprite.timeScale must be >= 0.05. Using 0.05",
		"sprite:setFrame() given invalid index (0). Using index of 1 instead",
		"low\t1",
		"sprite:setFrame() given invalid index (5). Using index of 4 instead",
		"high\t4",
		"display.newSprite() requires argument #3 to a table containing sequence data",
		"data\n",
		"display.newSprite() requires argument #1 to be an imageSheet",
		"empty\n",
	};
	for (const char* text : expected)
	{
		EXPECT_TRUE(Printed(text)) << text << "\n"
								   << fOutput;
	}
	// Values in range are taken silently.
	int warnings = 0;
	for (size_t at = fOutput.find("WARNING:"); at != std::string::npos; at = fOutput.find("WARNING:", at + 1))
	{
		warnings++;
	}
	// Only the three corrections count: timeScale 0, frame 0 and frame 5. The two refusals and the
	// in-range setFrame(3) and timeScale 1 must add none.
	EXPECT_EQ(3, warnings) << fOutput;
}
