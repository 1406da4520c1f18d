#include "Kav_File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Shapes and lines drawn through the real host: orvane runs a game headless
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

class ShapePixelTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-shapes-XXXXXX";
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

TEST_F(ShapePixelTest, CircleAndStrokedRect)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local c = display.newCircle(60, 60, 40)\n"
		"c:setFillColor(1, 0, 0)\n"
		"local r = display.newRect(160, 240, 100, 100)\n"
		"r:setFillColor(0, 0, 0, 0)\n"
		"r:setStrokeColor(1, 0, 0)\n"
		"r.strokeWidth = 4\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(60, 60), 255, 0, 0)) << "centre";
	EXPECT_TRUE(IsColor(shot.At(60, 24), 255, 0, 0)) << "inside the top";
	EXPECT_TRUE(IsColor(shot.At(89, 89), 0, 0, 255)) << "outside, by the corner of the bounds";
	EXPECT_TRUE(IsColor(shot.At(109, 240), 255, 0, 0)) << "left stroke";
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 0, 255)) << "transparent fill";
	EXPECT_TRUE(IsColor(shot.At(104, 240), 0, 0, 255)) << "outside the stroke";
}

TEST_F(ShapePixelTest, LinesAndPolygons)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local l = display.newLine(50, 100, 250, 100)\n"
		"l:setStrokeColor(1, 0, 0)\n"
		"l.strokeWidth = 4\n"
		"local p = display.newPolygon(160, 300, { 0, 0, 80, 0, 80, 80, 40, 20, 0, 80 })\n"
		"p:setFillColor(0, 1, 0)\n"
		"local m = display.newMesh(60, 400, { mode = 'indexed', vertices = { 0, 0, 40, 0, 40, 40, 0, 40 },\n"
		"	indices = { 1, 2, 3, 1, 3, 4, 1, 2, 9 } })\n"
		"m:setFillColor(1, 1, 0)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(150, 100), 255, 0, 0)) << "on the line";
	EXPECT_TRUE(IsColor(shot.At(150, 110), 0, 0, 255)) << "beside the line";
	// The polygon spans 120..200 x 260..340; its notch dips to y 280 at x 160.
	EXPECT_TRUE(IsColor(shot.At(160, 270), 0, 255, 0)) << "above the notch";
	EXPECT_TRUE(IsColor(shot.At(160, 320), 0, 0, 255)) << "inside the notch";
	EXPECT_TRUE(IsColor(shot.At(125, 330), 0, 255, 0)) << "left leg";
	// The triangle with index 9 is cut; the two before it still draw.
	EXPECT_TRUE(IsColor(shot.At(50, 390), 255, 255, 0)) << "indexed mesh";
	EXPECT_TRUE(IsColor(shot.At(70, 410), 255, 255, 0)) << "indexed mesh";
	EXPECT_TRUE(IsColor(shot.At(90, 400), 0, 0, 255)) << "beside the mesh";
}

TEST_F(ShapePixelTest, ContainerClipsItsChildren)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local c = display.newContainer(100, 100)\n"
		"c.x, c.y = 160, 240\n"
		"local r = display.newRect(c, 0, 0, 300, 40)\n"
		"r:setFillColor(1, 0, 0)\n"
		"local gone = display.newContainer(40, 40)\n"
		"gone.x, gone.y = 40, 40\n"
		"display.newRect(gone, 0, 0, 40, 40)\n"
		"gone.width = 0\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(160, 240), 255, 0, 0)) << "inside the clip";
	EXPECT_TRUE(IsColor(shot.At(205, 240), 255, 0, 0)) << "near the right edge";
	EXPECT_TRUE(IsColor(shot.At(215, 240), 0, 0, 255)) << "clipped beyond x = 210";
	EXPECT_TRUE(IsColor(shot.At(100, 240), 0, 0, 255)) << "clipped before x = 110";
	EXPECT_TRUE(IsColor(shot.At(40, 40), 0, 0, 255)) << "a container of width 0 hides its children";
}
