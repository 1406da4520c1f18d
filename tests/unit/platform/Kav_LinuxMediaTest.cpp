/*
 * Checks how audio buffers are sized, which media picker answers are accepted, and how a camera's
 * frames are converted and its failed opens reported. The tests share no state: each builds the
 * object it needs or calls a static method. Parse and Answer return false on failure and leave the
 * reason in the caller's string.
 */
#include "Kav_LinuxAudioRecorder.h"
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxMediaPicker.h"
#include "Kav_LinuxV4L2Capture.h"

#include <gtest/gtest.h>

using Kav::LinuxAudioRecorder;
using Kav::LinuxFeed;

// At two bytes a sample, half a second takes as many bytes as the rate: 22050 gives 22050. From
// 65537 up the size stays at 65536.
TEST(LinuxAudioRecorder, BuffersHoldHalfASecondUpTo64K)
{
	struct Case
	{
			uint32_t rate;
			uint32_t bytes;
	};
	const Case cases[] = { { 8000, 8000 }, { 22050, 22050 }, { 44100, 44100 }, { 65536, 65536 }, { 65537, 65536 }, { 96000, 65536 }, { 0, 0 } };
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.bytes, LinuxAudioRecorder::BufferBytesForRate(c.rate)) << c.rate;
	}
}

TEST(LinuxMediaPicker, FeedAnswersNeedAFileCancelOrShutter)
{
	LinuxFeed feed;
	std::string error;
	EXPECT_FALSE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\", \"answer\": \"\"}]", error));
	EXPECT_NE(std::string::npos, error.find("\"answer\" must be a file, \"cancel\" or \"shutter\"")) << error;
	EXPECT_FALSE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\"}]", error));
	EXPECT_TRUE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\", \"answer\": \"cancel\"}]", error)) << error;
	EXPECT_TRUE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\", \"answer\": \"shutter\"}]", error)) << error;
}

TEST(LinuxMediaPicker, AnAnswerWithoutAPickerIsRefused)
{
	std::string error;
	EXPECT_FALSE(Kav::LinuxMediaPicker::Answer("cancel", error));
	EXPECT_EQ("no picker is shown", error);
	EXPECT_FALSE(Kav::LinuxMediaPicker::Answer("shutter", error));
	EXPECT_EQ("no picker is shown", error);
}

TEST(LinuxV4L2Capture, YUYVBecomesRGBA)
{
	struct Case
	{
			unsigned char y, u, v;
			int r, g, b;
	};
	// Limited-range BT.601: black, white, red, blue.
	const Case cases[] = { { 16, 128, 128, 0, 0, 0 }, { 235, 128, 128, 255, 255, 255 },
		{ 81, 90, 240, 255, 0, 0 }, { 41, 240, 110, 0, 0, 255 } };
	for (const Case& c : cases)
	{
		// Two rows of two pixels, rows padded to 8 bytes.
		const unsigned char yuyv[16] = { c.y, c.u, c.y, c.v, 0, 0, 0, 0, c.y, c.u, c.y, c.v, 0, 0, 0, 0 };
		// The output is packed, but input rows are 8 bytes apart with 4 in use. Ignoring the
		// stride would turn padding into the second row.
		unsigned char rgba[16] = { 0 };
		Kav::LinuxV4L2Capture::ConvertYUYV(yuyv, 8, 2, 2, rgba);
		for (int pixel = 0; pixel < 4; ++pixel)
		{
			// Red: 1.164 * (81 - 16) + 1.596 * (240 - 128) is about 254, hence the tolerance of 3.
			EXPECT_NEAR(c.r, rgba[pixel * 4 + 0], 3) << (int)c.y;
			EXPECT_NEAR(c.g, rgba[pixel * 4 + 1], 3) << (int)c.y;
			EXPECT_NEAR(c.b, rgba[pixel * 4 + 2], 3) << (int)c.y;
			EXPECT_EQ(255, rgba[pixel * 4 + 3]);
		}
	}
}

TEST(LinuxV4L2Capture, WhatIsNoCameraDoesNotOpen)
{
	Kav::LinuxV4L2Capture capture;
	EXPECT_FALSE(capture.Open("/dev/no-such-camera"));
	// This path exists, so a capture device needs more than a file that opens.
	EXPECT_FALSE(capture.Open("/dev/null"));
	EXPECT_FALSE(capture.IsOpen());
	std::vector<unsigned char> rgba;
	int width = 0, height = 0;
	EXPECT_FALSE(capture.Read(rgba, width, height));
}
