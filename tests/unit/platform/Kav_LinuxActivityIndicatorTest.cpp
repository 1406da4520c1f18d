#include "ScreenshotSupport.h"
#include "VirtualDisplay.h"

#include <algorithm>

// native.setActivityIndicator(true) at the start, false at frame 10, over a
// white screen, an engine-drawn map view and a text field: the overlay shows
// from the next frame on, dimming everything to 30 % with the white spinner
// at the centre, and goes the frame after it is switched off.
namespace
{

const char* kGame =
	"display.setDefault('background', 1, 1, 1)\n"
	"native.newMapView(60, 60, 100, 100)\n"
	"native.newTextField(160, 420, 200, 40)\n"
	"native.setActivityIndicator(true)\n"
	"Runtime:addEventListener('enterFrame', function(event)\n"
	"	if event.frame == 10 then native.setActivityIndicator(false) end\n"
	"end)\n";

class ActivityIndicatorTest : public GameScreenshotTest
{
	protected:
		void SetUp() override
		{
			GameScreenshotTest::SetUp();
			Write("main.lua", kGame);
		}

		// The brightest grey in the square of the given half size round the
		// screen's centre.
		static int BrightestAtCentre(const Screenshot& shot, int half)
		{
			int brightest = 0;
			for (int y = 240 - half; y <= 240 + half; ++y)
			{
				for (int x = 160 - half; x <= 160 + half; ++x)
				{
					brightest = std::max(brightest, shot.At(x, y).r);
				}
			}
			return brightest;
		}

		static void ExpectShown(const Screenshot& shot)
		{
			EXPECT_TRUE(IsColor(shot.At(5, 5), 76, 76, 76, 2)) << "the white screen dimmed to 30 %";
			EXPECT_TRUE(IsColor(shot.At(300, 470), 76, 76, 76, 2)) << "to its far corner";
			EXPECT_TRUE(IsColor(shot.At(160, 420), 76, 76, 76, 2)) << "the text field under it";
			EXPECT_TRUE(IsColor(shot.At(160, 240), 76, 76, 76, 2)) << "the spinner's hub is open";
			EXPECT_GE(BrightestAtCentre(shot, 20), 250) << "white spokes round the centre";
		}
};

} // namespace

TEST_F(ActivityIndicatorTest, DimsEverythingSpinsAndGoes)
{
	Screenshot first;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", first, 3));
	ExpectShown(first);

	Screenshot later;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", later, 6));
	ExpectShown(later);
	int moved = 0;
	for (int y = 220; y <= 260; ++y)
	{
		for (int x = 140; x <= 180; ++x)
		{
			moved += first.At(x, y).r != later.At(x, y).r ? 1 : 0;
		}
	}
	EXPECT_GT(moved, 20) << "the spokes turned between frames 3 and 6";

	Screenshot gone;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", gone, 12));
	EXPECT_TRUE(IsColor(gone.At(5, 5), 255, 255, 255)) << "the screen after the indicator";
	EXPECT_TRUE(IsColor(gone.At(160, 240), 255, 255, 255)) << "no spinner after the indicator";
	EXPECT_TRUE(IsColor(gone.At(160, 420), 255, 255, 255)) << "the text field after the indicator";
	// The map's ground shows through at 30 %.
	const Pixel ground = gone.At(60, 60);
	const Pixel dimmed = first.At(60, 60);
	EXPECT_TRUE(IsColor(dimmed, ground.r * 0.3, ground.g * 0.3, ground.b * 0.3, 3))
		<< "the map view under the indicator, against (" << ground.r << ", " << ground.g << ", " << ground.b << ")";
}

TEST_F(ActivityIndicatorTest, ShowsInAWindow)
{
	VirtualDisplay display;
	if (display.Name().empty()) { GTEST_SKIP() << "Xvfb is missing or did not start"; }
	// The window's system libraries keep allocations the leak checker cannot
	// trace (as in tests/window). A window without a window manager may lose
	// the focus on a busy machine: the game keeps running.
	std::string options = "DISPLAY=" + display.Name() + " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 4, "--window --keep-running", options));
	ExpectShown(shot);
}
