#include "Kav_Display.h"
#include "Kav_File.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxScreenSurface.h"
#include "Kav_Renderer.h"
#include "Kav_Runtime.h"
#include "Kav_Time.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <math.h>
#include <stdlib.h>
#include <string.h>

// Objects masked by one mask file draw together: each object's mask matrix
// goes with its vertices instead of being bound between draws. A game runs
// in-process on the Linux platform's headless screen, so that both the
// renderer's statistics and the screen can be read after a frame.
namespace
{

uint64_t sClockMS = 0;

uint64_t
VirtualClock(void*)
{
	return sClockMS * 1000000ull;
}

class MaskBatchTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-mask-batch-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fDirectory = name;
			sClockMS = 0;
			Kav_SetAbsoluteTimeSource(&VirtualClock, nullptr);
		}

		void TearDown() override
		{
			fRuntime.reset();
			fPlatform.reset();
			Kav_SetAbsoluteTimeSource(nullptr, nullptr);
			std::string command = "rm -rf '" + fDirectory + "'";
			EXPECT_EQ(0, system(command.c_str()));
		}

		void WritePNG(const char* name, int width, int height, bool gray, const std::vector<uint8_t>& pixels)
		{
			png_image image;
			memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			image.width = (png_uint_32)width;
			image.height = (png_uint_32)height;
			image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
			std::string path = fDirectory + "/" + name;
			ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
		}

		// A 16x16 image of graded colours and a 24x24 mask, a soft disc on a
		// black border.
		void WriteImages()
		{
			std::vector<uint8_t> tile;
			for (int y = 0; y < 16; y++)
			{
				for (int x = 0; x < 16; x++)
				{
					uint8_t pixel[4] = { uint8_t(40 + 13 * x), uint8_t(40 + 13 * y), uint8_t(250 - 7 * (x + y)), 255 };
					tile.insert(tile.end(), pixel, pixel + 4);
				}
			}
			ASSERT_NO_FATAL_FAILURE(WritePNG("tile.png", 16, 16, false, tile));
			std::vector<uint8_t> mask;
			for (int y = 0; y < 24; y++)
			{
				for (int x = 0; x < 24; x++)
				{
					float dx = float(x) - 11.5f, dy = float(y) - 11.5f;
					float inside = 9.0f - sqrtf(dx * dx + dy * dy);
					mask.push_back(uint8_t(inside <= 0.0f ? 0 : inside >= 1.0f ? 255
																			   : int(255 * inside)));
				}
			}
			ASSERT_NO_FATAL_FAILURE(WritePNG("mask.png", 24, 24, true, mask));
		}

		void Start(const std::string& main)
		{
			std::ofstream(fDirectory + "/main.lua") << main;
			Kav::LinuxPlatform::Settings settings;
			settings.resourceDirectory = fDirectory;
			settings.sandboxDirectory = fDirectory + "/sandbox";
			settings.appId = "com.example.masks";
			fPlatform.reset(new Kav::LinuxPlatform(settings));
			fRuntime.reset(new Kav::Runtime(*fPlatform));
			fRuntime->SetProperty(Kav::Runtime::kNoImmediateFrame, true);
			fRuntime->SetProperty(Kav::Runtime::kUseLuaFiles, true);
			ASSERT_EQ(Kav::Runtime::kLoadSuccess, fRuntime->LoadApplication(Kav::Runtime::LoadParameters()));
			ASSERT_TRUE(fPlatform->GetScreenSurface() != nullptr) << "no headless screen";
			fPlatform->GetScreenSurface()->KeepLastFrame();
			fRuntime->BeginRunLoop();
			Renderer().SetStatisticsEnabled(true);
		}

		Kav::Renderer& Renderer() { return *fRuntime->GetDisplay().GetRenderer(); }

		// Runs a frame: its draw count and what the screen shows after it.
		int Frame(std::vector<uint8_t>& screen)
		{
			(*fRuntime)();
			sClockMS += fRuntime->GetFrameInterval();
			int draws = Renderer().GetFrameStatistics().fDrawCallCount;
			fPlatform->GetScreenSurface()->ReadPixels(screen);
			return draws;
		}

		std::string fDirectory;
		std::unique_ptr<Kav::LinuxPlatform> fPlatform;
		std::unique_ptr<Kav::Runtime> fRuntime;
};

} // namespace

// 300 images, each with its own mask made from one mask file, some turned,
// scaled and half transparent, some in a masked group and in a turned
// container: a few draws, where each masked object bound its own mask
// before, and the same bytes as the frame drawn that way.
TEST_F(MaskBatchTest, ImagesSharingAMaskFileDrawInFewDrawsWithTheSamePixels)
{
	ASSERT_NO_FATAL_FAILURE(WriteImages());
	ASSERT_NO_FATAL_FAILURE(Start(
		"display.setDrawMode('forceRender')\n"
		"display.setDefault('background', 0.1, 0.2, 0.3)\n"
		"local group = display.newGroup()\n"
		"local container = display.newContainer(140, 120)\n"
		"container.x, container.y, container.rotation = 230, 370, 20\n"
		"group:setMask(graphics.newMask('mask.png'))\n"
		"group.maskX, group.maskY, group.maskScaleX, group.maskScaleY = 160, 240, 14, 20\n"
		"for i = 1, 300 do\n"
		"	local parent = i % 10 == 0 and container or i % 10 == 1 and group or display.getCurrentStage()\n"
		"	local x = parent == container and (i * 7) % 120 - 60 or 12 + (i * 37) % 296\n"
		"	local y = parent == container and (i * 11) % 100 - 50 or 12 + (i * 53) % 456\n"
		"	local image = display.newImage(parent, 'tile.png', x + i % 7 * 0.13, y + i % 5 * 0.21)\n"
		"	image:setMask(graphics.newMask('mask.png'))\n"
		"	image.rotation = i % 4 == 0 and i * 3 or 0\n"
		"	image.xScale, image.yScale = 1 + i % 3 * 0.4, 1 + i % 5 * 0.2\n"
		"	image.maskX, image.maskRotation = i % 6 - 3, i % 9 * 10\n"
		"	if i % 8 == 0 then image.alpha = 0.5 end\n"
		"end\n"));

	std::vector<uint8_t> batched;
	Frame(batched);
	int draws = Frame(batched);
	EXPECT_LE(draws, 10);

	Renderer().SetVertexMasksEnabled(false);
	std::vector<uint8_t> bound;
	int boundDraws = Frame(bound);
	EXPECT_GE(boundDraws, 300);
	ASSERT_EQ(bound.size(), batched.size());
	ASSERT_FALSE(bound.empty());
	size_t differing = 0;
	for (size_t i = 0; i < bound.size(); i++)
	{
		differing += bound[i] != batched[i];
	}
	EXPECT_EQ(0u, differing);

	// The scene shows masked pixels: tile colours beside the background
	// (each channel times 255, truncated).
	size_t pixels = bound.size() / 4, background = 0;
	for (size_t i = 0; i < pixels; i++)
	{
		background += bound[4 * i] == 25 && bound[4 * i + 1] == 51 && bound[4 * i + 2] == 76;
	}
	EXPECT_GT(background, pixels / 10);
	EXPECT_LT(background, pixels - pixels / 10);
}
