#include "ScreenshotSupport.h"

#include <set>

namespace
{

class CameraPickerViewTest : public GameScreenshotTest
{
};

bool
IsBarColour(const Pixel& p)
{
	auto isLevel = [](int value)
	{ return value < 24 || value > 231; };
	return isLevel(p.r) && isLevel(p.g) && isLevel(p.b) && p.a == 255;
}

} // namespace

// In a window the camera picker covers the game (green) with the camera's
// live picture: the test camera's 160x120 bars twice as large, between black
// above and below, over a bar at the bottom holding the shutter, whose dot
// is white for a photo and red for a video.
TEST_F(CameraPickerViewTest, ShowsTheCameraOverTheGame)
{
	struct Case
	{
			const char* call;
			int r, g, b;
	};
	const Case cases[] = { { "capturePhoto", 255, 255, 255 }, { "captureVideo", 230, 48, 48 } };
	for (const Case& c : cases)
	{
		Write("main.lua", std::string("display.setDefault('background', 0, 1, 0)\n"
									  "media.")
				+ c.call + "({ listener = function() print('completion') end })\n");
		Screenshot shot;
		// The window's system libraries keep allocations the leak checker
		// cannot trace (as in tests/window).
		ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 4, "--window --test-camera",
			"SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\""));
		EXPECT_NE(std::string::npos, fOutput.find("The window shows the camera")) << fOutput;
		EXPECT_EQ(std::string::npos, fOutput.find("completion")) << fOutput;

		// The bars move with the clock: along the picture's middle row every
		// pixel but those where two bars meet is one of the eight colours.
		std::set<int> colours;
		int barPixels = 0;
		for (int x = 0; x < 320; ++x)
		{
			Pixel p = shot.At(x, 200);
			if (!IsBarColour(p)) { continue; }
			++barPixels;
			colours.insert(p.r / 128 * 4 + p.g / 128 * 2 + p.b / 128);
		}
		EXPECT_GE(barPixels, 300) << c.call;
		EXPECT_EQ(8u, colours.size()) << c.call << ": the bars show";
		EXPECT_TRUE(IsColor(shot.At(160, 40), 0, 0, 0)) << c.call << ": black above the picture";
		EXPECT_TRUE(IsColor(shot.At(160, 360), 0, 0, 0)) << c.call << ": black below it";
		EXPECT_TRUE(IsColor(shot.At(300, 470), 38, 38, 38)) << c.call << ": the bar";
		EXPECT_TRUE(IsColor(shot.At(160, 412), 255, 255, 255, 8)) << c.call << ": the shutter's ring";
		EXPECT_TRUE(IsColor(shot.At(160, 440), c.r, c.g, c.b, 8)) << c.call << ": the shutter's dot";
	}
}
