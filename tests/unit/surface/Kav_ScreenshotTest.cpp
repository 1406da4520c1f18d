/*
 * Runs the host on small Lua games written to a temporary directory, then decodes the PNG it saved
 * and checks its size and pixels. A test writes its game files first, needs RunOrvane to return 0,
 * and only then calls ReadPNG to fill fWidth, fHeight and fPixels. ColorAt works from those
 * fields, so it needs a successful ReadPNG before it.
 */
#include "HostRun.h"
#include "Kav_File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

// Decodes through libpng's simplified API into packed RGBA rows, whatever colour type the file
// has. When only the pixel data fails to decode, the result is false but width, height and rgba
// have already changed.
bool
ReadPNG(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba)
{
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str())) { return false; }
	// The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 75 x
	// 33 pixels of 4 bytes give 9900.
	image.format = PNG_FORMAT_RGBA;
	rgba.resize(PNG_IMAGE_SIZE(image));
	width = (int)image.width;
	height = (int)image.height;
	return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// Replaces what the file held. A failed ASSERT leaves only this helper, not the calling test.
void
WriteText(const std::string& path, const char* text)
{
	FILE* file = fopen(path.c_str(), "w");
	ASSERT_NE(nullptr, file) << path;
	fputs(text, file);
	fclose(file);
}

class Screenshot : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-shot-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			fGame = fRoot + "/game";
			fPNG = fRoot + "/shot.png";
			Kav_MakeDirectory(fGame.c_str());
		}

		void TearDown() override { Kav_DeleteDirectory(fRoot.c_str()); }

		// Red or blue at (x, y) of the last screenshot, '?' for anything else.
		char ColorAt(int x, int y) const
		{
			const uint8_t* p = &fPixels[((size_t)y * fWidth + x) * 4];
			if (p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255) { return 'r'; }
			if (p[0] == 0 && p[1] == 0 && p[2] == 255 && p[3] == 255) { return 'b'; }
			return '?';
		}

		std::string fRoot;
		std::string fGame;
		std::string fPNG;
		int fWidth = 0;
		int fHeight = 0;
		std::vector<uint8_t> fPixels;
};

} // namespace

TEST_F(Screenshot, EmptyGameIsOpaqueBlackAtTheSurfaceSize)
{
	WriteText(fGame + "/main.lua", "");
	std::string output;
	ASSERT_EQ(0, RunOrvane("--frames 2 --size 75x33 --screenshot " + fPNG + " " + fGame, output)) << output;

	ASSERT_TRUE(ReadPNG(fPNG, fWidth, fHeight, fPixels)) << output;
	EXPECT_EQ(75, fWidth);
	EXPECT_EQ(33, fHeight);
	size_t opaqueBlack = 0;
	for (size_t i = 0; i < fPixels.size(); i += 4)
	{
		const uint8_t* p = &fPixels[i];
		opaqueBlack += (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255) ? 1 : 0;
	}
	EXPECT_EQ((size_t)fWidth * fHeight, opaqueBlack);
}

// Content 320 x 480 letterboxed on a screen twice as large: the content fills
// the middle, the background the 22-pixel bars, upright and on its side.
TEST_F(Screenshot, LetterboxBarsInBothOrientations)
{
	WriteText(fGame + "/config.lua",
		"application = { content = { width = 320, height = 480, scale = 'letterbox' } }");
	WriteText(fGame + "/main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local r = display.newRect(display.contentCenterX, display.contentCenterY,"
		" display.contentWidth, display.contentHeight)\n"
		"r:setFillColor(1, 0, 0)\n");

	struct Case
	{
			const char* info;
			const char* size;
			int width, height;
			bool isLandscape;
	};
	const Case cases[] = {
		{ "{}", "160x284", 160, 284, false },
		{ "{ \"ContentOrientation\": \"UIInterfaceOrientationLandscapeRight\" }", "284x160", 284, 160, true },
	};
	for (const Case& c : cases)
	{
		WriteText(fGame + "/Info.json", c.info);
		std::string output;
		ASSERT_EQ(0, RunOrvane(std::string("--frames 1 --size ") + c.size + " --screenshot " + fPNG + " " + fGame, output)) << output;
		ASSERT_TRUE(ReadPNG(fPNG, fWidth, fHeight, fPixels)) << output;
		ASSERT_EQ(c.width, fWidth);
		ASSERT_EQ(c.height, fHeight);

		// Along the long axis: bar, content, bar.
		std::string strip;
		// The scale is 160 / 320 = 0.5, so the content is 240 pixels long and (284 - 240) / 2 = 22
		// remain at each end. Sampling both sides of each edge makes a shift of one pixel change
		// the strip.
		for (int i : { 0, 21, 22, 261, 262, 283 })
		{
			strip += c.isLandscape ? ColorAt(i, fHeight / 2) : ColorAt(fWidth / 2, i);
		}
		EXPECT_EQ("bbrrbb", strip) << c.size << "\n"
								   << output;
	}
}
