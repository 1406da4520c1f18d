#include "Kav_File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Text drawn through the real host: orvane runs a game headless, the game
// prints its text's content bounds, and the screenshot's pixels are read back.
namespace
{

struct Box
{
	int xMin, yMin, xMax, yMax;
};

class TextPixelTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-text-XXXXXX";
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

		void Write(const char* name, const std::string& text)
		{
			FILE* file = fopen((fGame + "/" + name).c_str(), "w");
			ASSERT_NE(nullptr, file);
			fputs(text.c_str(), file);
			fclose(file);
		}

		// Runs the game, reads the line "BOX x0 y0 x1 y1" it prints and the screenshot.
		void Run(const char* size, Box& box)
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
			size_t at = output.find("BOX ");
			ASSERT_NE(std::string::npos, at) << output;
			ASSERT_EQ(4, sscanf(output.c_str() + at, "BOX %d %d %d %d", &box.xMin, &box.yMin, &box.xMax, &box.yMax)) << output;
			ASSERT_TRUE(Read(png)) << output;
		}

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

		const uint8_t* At(int x, int y) const { return &fPixels[((size_t)y * fWidth + x) * 4]; }

		std::string fRoot;
		std::string fGame;
		std::vector<uint8_t> fPixels;
		int fWidth = 0;
		int fHeight = 0;
};

const char* const kScene =
	"display.setDefault('background', 0, 0, 0)\n"
	"local t = display.newText('Hello World', 160, 100, native.systemFont, 32)\n"
	"%s\n"
	"local b = t.contentBounds\n"
	"print(string.format('BOX %%d %%d %%d %%d', b.xMin, b.yMin, b.xMax, b.yMax))\n";

std::string Scene(const char* extra)
{
	char text[1024];
	snprintf(text, sizeof(text), kScene, extra);
	return text;
}

} // namespace

TEST_F(TextPixelTest, WhiteTextLightsOnlyItsBox)
{
	Write("main.lua", Scene(""));
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	ASSERT_LT(box.xMin, box.xMax);
	int brightInside = 0;
	int litOutside = 0;
	for (int y = 0; y < fHeight; ++y)
	{
		for (int x = 0; x < fWidth; ++x)
		{
			const uint8_t* p = At(x, y);
			bool inside = x >= box.xMin && x < box.xMax && y >= box.yMin && y < box.yMax;
			brightInside += inside && p[0] > 200 && p[1] > 200 && p[2] > 200;
			litOutside += ! inside && (p[0] | p[1] | p[2]) != 0;
		}
	}
	EXPECT_GT(brightInside, 20);
	EXPECT_EQ(0, litOutside);
}

TEST_F(TextPixelTest, FillColorColoursTheGlyphs)
{
	Write("main.lua", Scene("t:setFillColor(1, 0, 0)"));
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	int red = 0;
	int other = 0;
	for (int y = box.yMin; y < box.yMax; ++y)
	{
		for (int x = box.xMin; x < box.xMax; ++x)
		{
			const uint8_t* p = At(x, y);
			red += p[0] > 200;
			other += p[1] != 0 || p[2] != 0;
		}
	}
	EXPECT_GT(red, 20);
	EXPECT_EQ(0, other);
}

TEST_F(TextPixelTest, ContentScalingRendersAtScreenSize)
{
	// 160x240 content on a 320x480 window: two pixels per content unit.
	Write("config.lua", "application = { content = { width = 160, height = 240, scale = 'letterbox' } }\n");
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local t = display.newText('Hello', 80, 50, native.systemFont, 16)\n"
		"local b = t.contentBounds\n"
		"print(string.format('BOX %d %d %d %d', 2 * b.xMin, 2 * b.yMin, 2 * b.xMax, 2 * b.yMax))\n"
		"print('SIZE ' .. t.size)\n");
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	int bright = 0;
	int litOutside = 0;
	for (int y = 0; y < fHeight; ++y)
	{
		for (int x = 0; x < fWidth; ++x)
		{
			const uint8_t* p = At(x, y);
			bool inside = x >= box.xMin && x < box.xMax && y >= box.yMin && y < box.yMax;
			bright += inside && p[0] > 200;
			litOutside += ! inside && p[0] != 0;
		}
	}
	EXPECT_GT(bright, 20);
	EXPECT_EQ(0, litOutside);
}
