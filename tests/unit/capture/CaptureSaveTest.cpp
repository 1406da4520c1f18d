/*
 * Runs small Lua games in the host and compares pixels of the saved files and of the final
 * screenshot with colours worked out by hand. A test writes its scripts, calls RunGame, and then
 * decodes what the game left in the sandbox through a platform object of its own. That platform
 * and the host are given the same game and sandbox directories, so both sides mean the same files.
 */
#include "ScreenshotSupport.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_PlatformBitmap.h"

#include <memory>
#include <string>

// display.save and the captures made during a game, checked through the
// files the host writes and its last frame.
namespace
{

using Kav::LinuxPlatform;
using Kav::PlatformBitmap;

class CaptureSaveTest : public GameScreenshotTest
{
	protected:
		void SetUp() override
		{
			// The base class goes first because the paths below are built from its fRoot and
			// fGame; TearDown releases in the reverse order.
			GameScreenshotTest::SetUp();
			fSandbox = fRoot + "/sandbox";
			LinuxPlatform::Settings settings;
			settings.resourceDirectory = fGame;
			settings.sandboxDirectory = fSandbox;
			fPlatform.reset(new LinuxPlatform(settings));
		}

		void TearDown() override
		{
			fPlatform.reset();
			GameScreenshotTest::TearDown();
		}

		// Runs the game with its sandbox and reads its last frame.
		void RunGame(const char* size, Screenshot& shot)
		{
			// The assertions below only leave this helper, so callers wrap it in
			// ASSERT_NO_FATAL_FAILURE to stop the test as well.
			std::string png = fRoot + "/shot.png";
			int status = RunOrvane(std::string("--frames 4 --size ") + size + " --sandbox " + fSandbox
					+ " --screenshot " + png + " " + fGame,
				fOutput);
			ASSERT_EQ(0, status) << fOutput;
			ASSERT_TRUE(shot.Read(png)) << fOutput;
		}

		// The file decoded by the platform: premultiplied red, green, blue, alpha.
		std::unique_ptr<PlatformBitmap> Decode(const std::string& path)
		{
			std::unique_ptr<PlatformBitmap> bitmap(fPlatform->CreateBitmap(path.c_str(), false));
			// A bitmap whose pixels cannot be decoded is dropped too, so callers need to test just
			// one pointer for both kinds of failure.
			if (bitmap && !bitmap->GetBits(fPlatform->GetAllocator()))
			{
				bitmap.reset();
			}
			return bitmap;
		}

		static Pixel At(PlatformBitmap& bitmap, int x, int y)
		{
			const uint8_t* p = static_cast<const uint8_t*>(bitmap.GetBits(nullptr)) + ((size_t)y * bitmap.Width() + x) * 4;
			return Pixel{ p[0], p[1], p[2], p[3] };
		}

		// On failure the result carries the colour that was found, which EXPECT_TRUE then prints.
		static ::testing::AssertionResult IsRGBA(const Pixel& p, int r, int g, int b, int a, int tolerance)
		{
			if (abs(p.r - r) <= tolerance && abs(p.g - g) <= tolerance && abs(p.b - b) <= tolerance && abs(p.a - a) <= tolerance)
			{
				return ::testing::AssertionSuccess();
			}
			return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
		}

		std::string fSandbox;
		std::unique_ptr<LinuxPlatform> fPlatform;
};

// An opaque red square beside a half-transparent one, 80 x 40 in all.
static const char* const kTwoSquares =
	"local g = display.newGroup()\n"
	"local opaque = display.newRect(g, 20, 20, 40, 40)\n"
	"opaque:setFillColor(1, 0, 0)\n"
	"local half = display.newRect(g, 60, 20, 40, 40)\n"
	"half:setFillColor(1, 0, 0, 0.5)\n"
	"g.x, g.y = 100, 100\n";

TEST_F(CaptureSaveTest, SavedFilesHoldWhatIsDrawn)
{
	// The squares are centred at (20, 20) and (60, 20) in the group, so these points are sampled
	// in the files. With the group at (100, 100) the same centres lie at (120, 120) and (160, 120)
	// on the screen. The nil arguments and the off-screen bounds must only warn, since RunGame
	// expects exit status 0.
	Write("main.lua", std::string(kTwoSquares) + "display.save(g, 'plain.png')\n"
												 "display.save(g, { filename = 'over-white.jpg', baseDir = system.TemporaryDirectory, jpegQuality = 0.95 })\n"
												 "display.save(g, { filename = 'over-blue.PNG', backgroundColor = { 0, 0, 1 } })\n"
												 "display.save(g, 'moved.png', system.ResourceDirectory)\n"
												 "display.save(nil)\n"
												 "display.capture(nil)\n"
												 "display.captureBounds({ xMin = -100, yMin = 0, xMax = -50, yMax = 40 })\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(RunGame("320x480", shot));

	// PNG: straight alpha over transparency, so the half square decodes to
	// premultiplied (128, 0, 0, 128), not darker.
	std::unique_ptr<PlatformBitmap> plain = Decode(fSandbox + "/Documents/plain.png");
	ASSERT_TRUE(plain) << fOutput;
	EXPECT_EQ(80u, plain->Width());
	EXPECT_EQ(40u, plain->Height());
	EXPECT_TRUE(IsRGBA(At(*plain, 20, 20), 255, 0, 0, 255, 0));
	EXPECT_TRUE(IsRGBA(At(*plain, 60, 20), 128, 0, 0, 128, 2));

	// JPEG: no alpha, drawn over white.
	std::unique_ptr<PlatformBitmap> jpeg = Decode(fSandbox + "/tmp/over-white.jpg");
	ASSERT_TRUE(jpeg) << fOutput;
	EXPECT_TRUE(IsRGBA(At(*jpeg, 20, 20), 255, 0, 0, 255, 12));
	// Half red over white keeps red at 255 and leaves 255 x 0.5 = 128 of green and blue; the
	// tolerance of 12 allows for JPEG loss.
	EXPECT_TRUE(IsRGBA(At(*jpeg, 60, 20), 255, 128, 128, 255, 12));

	std::unique_ptr<PlatformBitmap> blue = Decode(fSandbox + "/Documents/over-blue.PNG");
	ASSERT_TRUE(blue) << fOutput;
	// Half red over opaque blue: 128 of red, 127 of blue and full alpha.
	EXPECT_TRUE(IsRGBA(At(*blue, 60, 20), 128, 0, 127, 255, 2));

	// The resource directory is not written to: the file goes to Documents.
	EXPECT_TRUE(Decode(fSandbox + "/Documents/moved.png"));
	EXPECT_FALSE(Kav_FileExists((fGame + "/moved.png").c_str()));

	EXPECT_NE(std::string::npos, fOutput.find("display.save() first parameter was nil. Expected a display object")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("display.capture() first parameter was nil. Expected a display object")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("display.CaptureBounds() unable to capture screen bounds. The platform or device might not be supported")) << fOutput;

	// Saving leaves the screen as it was drawn.
	EXPECT_TRUE(IsColor(shot.At(120, 120), 255, 0, 0));
	// The half-transparent square over the black screen gives 255 x 0.5 = 128.
	EXPECT_TRUE(IsColor(shot.At(160, 120), 128, 0, 0, 2));
}

TEST_F(CaptureSaveTest, CapturesDuringFramesLeaveTheScreenIntact)
{
	// The sample and the capture happen on frame 2 of the 4 that RunGame asks for, so later frames
	// are drawn after them. The 80 x 40 copy is centred at (140, 320) and covers x 100 to 180,
	// which puts its square centres at x 120 and 160 and leaves x 60 outside.
	Write("main.lua", std::string(kTwoSquares) + "local frame = 0\n"
												 "Runtime:addEventListener('enterFrame', function()\n"
												 "	frame = frame + 1\n"
												 "	if frame ~= 2 then return end\n"
												 "	display.colorSample(5, 5, function() end)\n"
												 "	local copy = display.capture(g)\n"
												 "	copy.x, copy.y = 140, 320\n"
												 "end)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(RunGame("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(120, 120), 255, 0, 0)) << "original";
	EXPECT_TRUE(IsColor(shot.At(160, 120), 128, 0, 0, 2)) << "original, half square";
	EXPECT_TRUE(IsColor(shot.At(120, 320), 255, 0, 0)) << "copy";
	EXPECT_TRUE(IsColor(shot.At(160, 320), 128, 0, 0, 2)) << "copy, half square";
	EXPECT_TRUE(IsColor(shot.At(60, 320), 0, 0, 0)) << "beside the copy";
}

TEST_F(CaptureSaveTest, SavedSizeFollowsTheContentScale)
{
	// Content of 320 x 480 on a 640 x 960 screen is drawn at twice its size, so the 80 x 40 group
	// is saved as 160 x 80.
	Write("config.lua", "application = { content = { width = 320, height = 480, scale = 'letterbox' } }\n");
	Write("main.lua", std::string(kTwoSquares) + "display.save(g, 'scaled.png')\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(RunGame("640x960", shot));
	std::unique_ptr<PlatformBitmap> scaled = Decode(fSandbox + "/Documents/scaled.png");
	ASSERT_TRUE(scaled) << fOutput;
	EXPECT_EQ(160u, scaled->Width());
	EXPECT_EQ(80u, scaled->Height());
}

} // namespace
