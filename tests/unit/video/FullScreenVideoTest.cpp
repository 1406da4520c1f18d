#include "Kav_LinuxVideoControls.h"
#include "ScreenshotSupport.h"

#include <fstream>
#include <math.h>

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

namespace
{

const char kGameWithControls[] =
	"display.setDefault('background', 0, 1, 0)\n"
	"Runtime:addEventListener('touch', function(event) print('game touch ' .. event.phase) end)\n"
	"media.playVideo('clip.mov', true, function(event) print('video ' .. event.name) end)\n";

// A click (a finger down and up) at the screen point before the frame.
std::string
Click(int x, int y, int frame)
{
	std::string at = std::to_string(x) + "," + std::to_string(y) + "@" + std::to_string(frame);
	return "--touch began:" + at + " --touch ended:" + at;
}

// Where the controls stand at 320x480: "Done" at the top left, the play and
// pause button at the bottom left, the track to its right.
const int kDoneX = 40, kDoneY = 22;
const int kButtonX = 25, kButtonY = 458;
const int kTrackY = 458;

} // namespace

// Without controls nothing covers the bars where the controls would be.
TEST_F(FullScreenVideoTest, DrawsNoControlsWhenNotAsked)
{
	Write("main.lua", kGame);
	Screenshot shot;
	Run("320x480", shot, 3);
	for (const Pixel& p : { shot.At(13, kDoneY), shot.At(kButtonX - 6, kButtonY), shot.At(180, kTrackY) })
	{
		EXPECT_TRUE(IsColor(p, 0, 0, 0));
	}
}

// With controls: "Done" on a grey button, the pause button's two bars while
// it plays (a gap between them), the grey track; a click on the button
// pauses (the play triangle fills the gap, and the picture stays on the red
// first second).
TEST_F(FullScreenVideoTest, DrawsControlsAndPausesFromTheButton)
{
	Write("main.lua", kGameWithControls);
	Screenshot shot;
	Run("320x480", shot, 3);
	EXPECT_TRUE(IsColor(shot.At(13, kDoneY), 0x59, 0x59, 0x59, 2));
	EXPECT_TRUE(IsColor(shot.At(kButtonX - 6, kButtonY), 255, 255, 255, 8));
	EXPECT_FALSE(IsColor(shot.At(kButtonX, kButtonY), 255, 255, 255, 60));
	EXPECT_TRUE(IsColor(shot.At(180, kTrackY), 0x8c, 0x8c, 0x8c, 2));

	Run("320x480", shot, 50, Click(kButtonX, kButtonY, 5));
	EXPECT_TRUE(IsColor(shot.At(kButtonX, kButtonY), 255, 255, 255, 8));
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0, 8)) << "paused in the first second";
	EXPECT_EQ(std::string::npos, fOutput.find("game touch")) << fOutput;
	EXPECT_EQ(0, Count("video completion")) << fOutput;
}

// "Done" takes the video away with one completion, and a click afterwards is
// the game's again.
TEST_F(FullScreenVideoTest, DoneEndsWithOneCompletion)
{
	Write("main.lua", kGameWithControls);
	Screenshot shot;
	Run("320x480", shot, 8, Click(kDoneX, kDoneY, 5) + " " + Click(160, 240, 7));
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 255, 0));
	EXPECT_TRUE(IsColor(shot.At(13, kDoneY), 0, 255, 0)) << "no controls left";
	EXPECT_EQ(1, Count("video completion")) << fOutput;
	EXPECT_EQ(1, Count("game touch began")) << "only the click after Done: " << fOutput;
}

// A click three quarters along the track seeks into the blue second second,
// from which the video ends, with its one completion, half a second later.
TEST_F(FullScreenVideoTest, TrackSeeks)
{
	Write("main.lua", kGameWithControls);
	Screenshot shot;
	Run("320x480", shot, 8, Click(167, kTrackY, 5));
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 0, 255, 8));
	EXPECT_EQ(0, Count("video completion")) << fOutput;
	Run("320x480", shot, 40, Click(167, kTrackY, 5));
	EXPECT_EQ(1, Count("video completion")) << fOutput;
}

TEST(VideoControlsTest, FormatsTimes)
{
	const struct
	{
			double seconds;
			const char* text;
	} kCases[] = {
		{ 0.0, "0:00" },
		{ 1.99, "0:01" },
		{ 61.0, "1:01" },
		{ 3599.5, "59:59" },
		{ 3600.0, "1:00:00" },
		{ 7384.0, "2:03:04" },
		{ -1.0, "--:--" },
		{ NAN, "--:--" },
		{ INFINITY, "--:--" },
	};
	for (const auto& c : kCases)
	{
		EXPECT_EQ(c.text, Kav::LinuxVideoControls::FormatTime(c.seconds)) << c.seconds;
	}
}
