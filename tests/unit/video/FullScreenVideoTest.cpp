#include "ScreenshotSupport.h"

#include <fstream>

namespace
{

class FullScreenVideoTest : public GameScreenshotTest
{
	protected:
		void SetUp() override
		{
			GameScreenshotTest::SetUp();
			std::ifstream clip(std::string(ORVANE_BUILD_DIR) + "/tests/fixtures/video/Documents/clip.mov", std::ios::binary);
			ASSERT_TRUE(clip.good()) << "the video scene's clip is made first";
			std::ofstream copy(fGame + "/clip.mov", std::ios::binary);
			copy << clip.rdbuf();
		}

		int Count(const std::string& text) const
		{
			int count = 0;
			for (size_t at = fOutput.find(text); at != std::string::npos; at = fOutput.find(text, at + 1)) { ++count; }
			return count;
		}
};

const char kGame[] =
	"display.setDefault('background', 0, 1, 0)\n"
	"media.playVideo('clip.mov', false, function(event) print('video ' .. event.name) end)\n";

} // namespace

// The 64x48 clip fills the 320 wide screen, 240 high, between black bars;
// its pictures are red under a white band of a sixth of their height.
TEST_F(FullScreenVideoTest, CoversTheGameWithBarsWhilePlaying)
{
	Write("main.lua", kGame);
	Screenshot shot;
	Run("320x480", shot, 3);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0, 8));
	EXPECT_TRUE(IsColor(shot.At(160, 125), 255, 255, 255, 8));
	EXPECT_TRUE(IsColor(shot.At(2, 2), 0, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(160, 470), 0, 0, 0));
	EXPECT_EQ(0, Count("video completion")) << fOutput;
}

TEST_F(FullScreenVideoTest, GoesAwayWithOneCompletionAtTheEnd)
{
	Write("main.lua", kGame);
	Screenshot shot;
	Run("320x480", shot, 70);
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 255, 0));
	EXPECT_EQ(1, Count("video completion")) << fOutput;
}
