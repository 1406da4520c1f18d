#ifndef ScreenshotSupport_H
#define ScreenshotSupport_H

#include "HostRun.h"
#include "Kav_File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

// Games drawn through the real host: orvane runs a game headless and writes
// its last frame as PNG, whose pixels are read back here.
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
			if (!png_image_begin_read_from_file(&image, path.c_str())) { return false; }
			image.format = PNG_FORMAT_RGBA;
			fPixels.resize(PNG_IMAGE_SIZE(image));
			fWidth = (int)image.width;
			fHeight = (int)image.height;
			return png_image_finish_read(&image, nullptr, fPixels.data(), 0, nullptr) != 0;
		}

		Pixel At(int x, int y) const
		{
			const uint8_t* p = Data(x, y);
			return Pixel{ p[0], p[1], p[2], p[3] };
		}

		const uint8_t* Data(int x, int y) const { return &fPixels[((size_t)y * fWidth + x) * 4]; }

		int fWidth = 0;
		int fHeight = 0;

	private:
		std::vector<uint8_t> fPixels;
};

inline ::testing::AssertionResult
IsColor(const Pixel& p, int r, int g, int b, int tolerance = 0)
{
	if (abs(p.r - r) <= tolerance && abs(p.g - g) <= tolerance && abs(p.b - b) <= tolerance && p.a == 255)
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

class GameScreenshotTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-screenshot-XXXXXX";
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

		// Writes width x height RGBA pixels, top row first, into the game's
		// folder as a PNG.
		void WritePNG(const char* name, const std::vector<uint8_t>& rgba, int width, int height)
		{
			png_image image;
			memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			image.width = (png_uint_32)width;
			image.height = (png_uint_32)height;
			image.format = PNG_FORMAT_RGBA;
			std::string path = fGame + "/" + name;
			ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << path;
		}

		// Runs the game for a few frames at the size (with further host
		// options, and shell assignments to its environment) and reads its
		// screenshot.
		void Run(const char* size, Screenshot& shot, int frames = 3, const std::string& options = "",
			const std::string& environment = "")
		{
			std::string png = fRoot + "/shot.png";
			int status = RunOrvane("--frames " + std::to_string(frames) + " --size " + size
					+ " --screenshot " + png + " " + options + " " + fGame,
				fOutput, environment);
			ASSERT_EQ(0, status) << fOutput;
			ASSERT_TRUE(shot.Read(png)) << fOutput;
		}

		std::string fRoot;
		std::string fGame;
		std::string fOutput; // what the last run printed
};

#endif
