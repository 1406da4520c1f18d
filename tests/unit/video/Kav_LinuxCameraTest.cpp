#include "Kav_LinuxCamera.h"
#include "Kav_LinuxCameraDevices.h"
#include "Kav_LinuxJPEG.h"
#include "Kav_LinuxV4L2Capture.h"
#include "ScreenshotSupport.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

using Kav::LinuxCameraDevices;
using Kav::LinuxV4L2Capture;

namespace
{

// A 16x8 picture as a camera's MJPEG frame: red on the left, blue on the
// right. Cameras leave the Huffman tables out of their frames; withTables
// false strips them as they do.
std::vector<unsigned char>
MakeMJPEGFrame(bool withTables)
{
	std::vector<uint8_t> pixels(16 * 8 * 4, 0);
	for (int i = 0; i < 16 * 8; ++i)
	{
		bool isLeft = (i % 16) < 8;
		pixels[i * 4 + 0] = isLeft ? 255 : 0;
		pixels[i * 4 + 2] = isLeft ? 0 : 255;
	}
	char path[] = "/tmp/orvane-mjpeg-XXXXXX";
	int file = mkstemp(path);
	close(file);
	char message[200];
	EXPECT_TRUE(Kav_WriteJPEG(path, 16, 8, pixels.data(), 95, message, sizeof(message))) << message;
	std::ifstream input(path, std::ios::binary);
	std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
	unlink(path);
	if (withTables) { return bytes; }
	// Markers before the scan: FF xx, then a big-endian length.
	std::vector<unsigned char> stripped(bytes.begin(), bytes.begin() + 2);
	size_t at = 2;
	while (at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] != 0xDA)
	{
		size_t length = 2 + ((size_t)bytes[at + 2] << 8 | bytes[at + 3]);
		if (bytes[at + 1] != 0xC4) { stripped.insert(stripped.end(), bytes.begin() + at, bytes.begin() + at + length); }
		at += length;
	}
	stripped.insert(stripped.end(), bytes.begin() + at, bytes.end());
	EXPECT_LT(stripped.size(), bytes.size()) << "the tables were there to strip";
	return stripped;
}

void
ExpectNear(const std::vector<unsigned char>& rgba, int width, int x, int y, int r, int g, int b)
{
	const unsigned char* pixel = &rgba[((size_t)y * width + x) * 4];
	EXPECT_NEAR(r, pixel[0], 12) << x << "," << y;
	EXPECT_NEAR(g, pixel[1], 12) << x << "," << y;
	EXPECT_NEAR(b, pixel[2], 12) << x << "," << y;
	EXPECT_EQ(255, pixel[3]);
}

} // namespace

// A recorded frame of each format through the conversion the capture uses.
TEST(LinuxV4L2Capture, YUYVAndMJPEGFramesBecomeRGBA)
{
	// 4x2 YUYV, rows padded to 12 bytes: white then red pixels.
	const unsigned char kRow[12] = { 235, 128, 235, 128, 81, 90, 81, 240, 0, 0, 0, 0 };
	std::vector<unsigned char> yuyv(kRow, kRow + 12);
	yuyv.insert(yuyv.end(), kRow, kRow + 12);
	std::vector<unsigned char> rgba;
	int width = 4, height = 2;
	ASSERT_TRUE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size(), 12, rgba, width, height));
	EXPECT_EQ(4, width);
	ExpectNear(rgba, 4, 0, 1, 255, 255, 255);
	ExpectNear(rgba, 4, 3, 1, 255, 0, 0);
	// A short frame (the device handed less than a picture) is not shown.
	EXPECT_FALSE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_YUYV, yuyv.data(), 20, 12, rgba, width, height));

	for (bool withTables : { true, false })
	{
		std::vector<unsigned char> jpeg = MakeMJPEGFrame(withTables);
		rgba.clear();
		width = 640, height = 480;
		ASSERT_TRUE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_MJPEG, jpeg.data(), jpeg.size(), 0, rgba, width, height))
			<< "tables: " << withTables;
		EXPECT_EQ(16, width);
		EXPECT_EQ(8, height);
		ExpectNear(rgba, 16, 2, 4, 255, 0, 0);
		ExpectNear(rgba, 16, 13, 4, 0, 0, 255);
	}
}

TEST(LinuxV4L2Capture, DamagedMJPEGFramesAreRefused)
{
	std::vector<unsigned char> jpeg = MakeMJPEGFrame(false);
	std::vector<unsigned char> rgba;
	int width = 0, height = 0;
	const size_t cuts[] = { 0, 2, 40, jpeg.size() / 2 };
	for (size_t cut : cuts)
	{
		EXPECT_FALSE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_MJPEG, jpeg.data(), cut, 0, rgba, width, height)) << cut;
	}
	std::vector<unsigned char> noise(500, 0xA5);
	EXPECT_FALSE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_MJPEG, noise.data(), noise.size(), 0, rgba, width, height));
	EXPECT_TRUE(rgba.empty());
	EXPECT_FALSE(LinuxV4L2Capture::ConvertFrame(V4L2_PIX_FMT_RGB24, noise.data(), noise.size(), 0, rgba, width, height));
}

// The cameras among a folder's videoN nodes, and the one a camera source picks.
TEST(LinuxCameraDevices, FindsCapturingNodesInOrderAndChoosesByFacing)
{
	char folder[] = "/tmp/orvane-dev-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const char* names[] = { "video10", "video2", "video0", "video1", "media0", "video", "videox", "video3a" };
	for (const char* name : names) { std::ofstream(std::string(folder) + "/" + name); }
	// video1 is a camera's metadata node; video2 an external camera.
	std::map<std::string, bool> cameras = { { "video0", true }, { "video2", false }, { "video10", false } };
	std::vector<std::string> asked;
	LinuxCameraDevices::Probe probe = [&](LinuxCameraDevices::Device& device)
	{
		std::string node = device.path.substr(device.path.rfind('/') + 1);
		asked.push_back(node);
		if (!cameras.count(node)) { return false; }
		device.name = "camera " + node;
		device.isFront = cameras[node];
		return true;
	};
	std::vector<LinuxCameraDevices::Device> devices = LinuxCameraDevices::Find(folder, probe);
	EXPECT_EQ((std::vector<std::string>{ "video0", "video1", "video2", "video10" }), asked);
	ASSERT_EQ(3u, devices.size());
	EXPECT_EQ(std::string(folder) + "/video0", devices[0].path);
	EXPECT_EQ("camera video10", devices[2].name);
	for (const char* name : names) { unlink((std::string(folder) + "/" + name).c_str()); }
	rmdir(folder);

	struct Case
	{
			std::vector<bool> facesFront;
			bool wantsFront;
			int chosen;
	};
	const Case cases[] = {
		{ { true, false, false }, true, 0 },
		{ { true, false, false }, false, 1 },
		// Only one facing: the other source falls to the first (default) camera.
		{ { false, false }, true, 0 },
		{ { true }, false, 0 },
		{ { false, true }, true, 1 },
		{ {}, true, -1 },
	};
	for (const Case& c : cases)
	{
		std::vector<LinuxCameraDevices::Device> list;
		for (bool isFront : c.facesFront) { list.push_back({ "/dev/video" + std::to_string(list.size()), "", isFront }); }
		const LinuxCameraDevices::Device* device = LinuxCameraDevices::Choose(list, c.wantsFront);
		EXPECT_EQ(c.chosen, device ? (int)(device - list.data()) : -1);
	}
	EXPECT_TRUE(LinuxCameraDevices::Find("/no/such/folder", probe).empty());
}

TEST(LinuxCamera, TheFrontCamerasFramesAreMirrored)
{
	// Two rows of three pixels, numbered.
	std::vector<unsigned char> rgba;
	for (unsigned char i = 0; i < 6; ++i) { rgba.insert(rgba.end(), { i, i, i, 255 }); }
	Kav::LinuxCamera::Mirror(rgba, 3, 2);
	const unsigned char order[6] = { 2, 1, 0, 5, 4, 3 };
	for (int i = 0; i < 6; ++i) { EXPECT_EQ(order[i], rgba[i * 4]) << i; }
	std::vector<unsigned char> tooShort(8, 7);
	Kav::LinuxCamera::Mirror(tooShort, 3, 2);
	EXPECT_EQ(std::vector<unsigned char>(8, 7), tooShort);
}

// A scene holding only a camera fill changes nothing itself: each camera
// frame must draw it again, so the screen shows the moving bars.
using CameraScreenTest = GameScreenshotTest;

TEST_F(CameraScreenTest, AStillSceneShowsTheMovingPicture)
{
	Write("main.lua", "display.newRect(160, 240, 320, 480).fill = { type = 'camera' }\n");
	std::vector<Pixel> columns[2];
	const int frames[2] = { 5, 30 };
	for (int i = 0; i < 2; ++i)
	{
		Screenshot shot;
		ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, frames[i], "--test-camera"));
		int black = 0;
		for (int y = 5; y < 480; y += 10)
		{
			columns[i].push_back(shot.At(160, y));
			black += IsColor(columns[i].back(), 0, 0, 0, 8) ? 1 : 0;
		}
		// One bar of eight is black.
		EXPECT_LT(black, (int)columns[i].size() / 4) << "frame " << frames[i];
	}
	int differing = 0;
	for (size_t y = 0; y < columns[0].size(); ++y)
	{
		const Pixel& a = columns[0][y];
		const Pixel& b = columns[1][y];
		differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
	}
	EXPECT_GT(differing, (int)columns[0].size() / 2) << "the picture moved between frames 5 and 30";
}
