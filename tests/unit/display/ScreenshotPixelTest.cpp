#include "Kav_File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// The display tree drawn through the real host: orvane runs a game headless
// and writes its last frame as PNG, whose pixels are read back here.
namespace
{

struct Pixel
{
	int r, g, b, a;
};

class Screenshot
{
	public:
		bool Read(const std::string& path)
		{
			png_image image;
			memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			if (! png_image_begin_read_from_file(&image, path.c_str())) { return false; }
			image.format = PNG_FORMAT_RGBA;
			fPixels.resize(PNG_IMAGE_SIZE(image));
			fWidth = (int)image.width;
			fHeight = (int)image.height;
			return png_image_finish_read(&image, nullptr, fPixels.data(), 0, nullptr) != 0;
		}

		Pixel At(int x, int y) const
		{
			const uint8_t* p = &fPixels[((size_t)y * fWidth + x) * 4];
			return Pixel{ p[0], p[1], p[2], p[3] };
		}

		int fWidth = 0;
		int fHeight = 0;

	private:
		std::vector<uint8_t> fPixels;
};

::testing::AssertionResult IsColor(const Pixel& p, int r, int g, int b, int tolerance = 0)
{
	if (abs(p.r - r) <= tolerance && abs(p.g - g) <= tolerance && abs(p.b - b) <= tolerance && p.a == 255)
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

class ScreenshotPixelTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-display-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			fGame = fRoot + "/game";
			Kav_MakeDirectory(fGame.c_str());
		}

		void TearDown() override
		{
			std::string command = "rm -rf '" + fRoot + "'";
			EXPECT_EQ(0, system(command.c_str()));
		}

		void Write(const char* name, const char* text)
		{
			FILE* file = fopen((fGame + "/" + name).c_str(), "w");
			ASSERT_NE(nullptr, file);
			fputs(text, file);
			fclose(file);
		}

		// Runs the game for a few frames at the size and reads its screenshot.
		void Run(const char* size, Screenshot& shot)
		{
			std::string png = fRoot + "/shot.png";
			std::string command = std::string(ORVANE_BUILD_DIR) + "/orvane --frames 3 --size " + size
				+ " --screenshot " + png + " " + fGame + " 2>&1";
			FILE* pipe = popen(command.c_str(), "r");
			ASSERT_NE(nullptr, pipe);
			std::string output;
			char buffer[4096];
			size_t count = 0;
			while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) { output.append(buffer, count); }
			int status = pclose(pipe);
			ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
			ASSERT_TRUE(shot.Read(png)) << output;
		}

		std::string fRoot;
		std::string fGame;
};

} // namespace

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
	EXPECT_TRUE(IsColor(shot.At(320, 464), 0, 0, 255));
	EXPECT_TRUE(IsColor(shot.At(320, 672), 0, 0, 255));
	EXPECT_TRUE(IsColor(shot.At(5, 5), 0, 0, 255));
}
