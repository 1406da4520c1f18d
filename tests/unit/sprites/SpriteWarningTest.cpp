#include "ScreenshotSupport.h"

#include <fstream>

// Values a sprite corrects are reported to the author in the host's log.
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

TEST_F(SpriteWarningTest, CorrectionsPrintTheirWarnings)
{
	CopySheet();
	Write("main.lua",
		"local sheet = graphics.newImageSheet('sheet.png', { width = 64, height = 64, numFrames = 16 })\n"
		"local s = display.newSprite(sheet, { frames = { 1, 2, 3, 4 } })\n"
		"s.timeScale = 0\n"
		"print('scale', s.timeScale)\n"
		"s:setFrame(0)\n"
		"print('low', s.frame)\n"
		"s:setFrame(5)\n"
		"print('high', s.frame)\n"
		"s:setFrame(3)\n"
		"s.timeScale = 1\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 1));
	const char* const expected[] =
	{
		"WARNING: sprite.timeScale must be >= 0.05. Using 0.05",
		"WARNING: sprite:setFrame() given invalid index (0). Using index of 1 instead",
		"low\t1",
		"WARNING: sprite:setFrame() given invalid index (5). Using index of 4 instead",
		"high\t4",
	};
	for (const char* text : expected)
	{
		EXPECT_TRUE(Printed(text)) << text << "\n" << fOutput;
	}
	// Values in range are taken silently.
	int warnings = 0;
	for (size_t at = fOutput.find("WARNING:"); at != std::string::npos; at = fOutput.find("WARNING:", at + 1))
	{
		warnings++;
	}
	EXPECT_EQ(3, warnings) << fOutput;
}
