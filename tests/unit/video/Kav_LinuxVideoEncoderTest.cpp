/*
 * Writes generated pictures to a temporary movie with the encoder, then reads it back with the
 * decoder to compare size, duration and colours at chosen times. Further tests check that an
 * encoder which failed to open refuses pictures and finishing, and that the picker derives the
 * right recording size from picture and quality. An encoder is opened, given pictures in rising
 * time and finished once.
 */
#include "Kav_LinuxCameraPicker.h"
#include "Kav_LinuxVideoDecoder.h"
#include "Kav_LinuxVideoEncoder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using Kav::LinuxCameraPicker;
using Kav::LinuxVideoDecoder;
using Kav::LinuxVideoEncoder;
using Kav::MVideoEncoder;

namespace
{

// A 160x120 picture: red on the left half and blue on the right, or all green.
std::vector<unsigned char>
MakePicture(bool isGreen)
{
	// Filling with 255 makes every pixel opaque, as the loop sets only the three colours.
	std::vector<unsigned char> rgba(160 * 120 * 4, 255);
	for (int i = 0; i < 160 * 120; ++i)
	{
		bool isLeft = (i % 160) < 80;
		rgba[i * 4 + 0] = !isGreen && isLeft ? 255 : 0;
		rgba[i * 4 + 1] = isGreen ? 255 : 0;
		rgba[i * 4 + 2] = !isGreen && !isLeft ? 255 : 0;
	}
	return rgba;
}

// x is a fraction of the width, taken on the middle row: 0.25 of an 80x60 picture is column 20 of
// row 30. The wide tolerance of 40 allows for lossy video coding.
void
ExpectColour(const LinuxVideoDecoder& decoder, double x, int r, int g, int b, const char* what)
{
	int width = 0, height = 0;
	unsigned serial = 0;
	const unsigned char* picture = decoder.GetPicture(width, height, serial);
	ASSERT_NE(nullptr, picture) << what;
	const unsigned char* pixel = picture + ((size_t)(height / 2) * width + (int)(x * width)) * 4;
	EXPECT_NEAR(r, pixel[0], 40) << what;
	EXPECT_NEAR(g, pixel[1], 40) << what;
	EXPECT_NEAR(b, pixel[2], 40) << what;
}

std::string
TemporaryFolder()
{
	// mkdtemp writes the final name into this array, so it can't be a constant string. The caller
	// removes the folder, after the files in it, because rmdir takes only an empty one.
	char folder[] = "/tmp/orvane-encoder-XXXXXX";
	EXPECT_NE(nullptr, mkdtemp(folder));
	return folder;
}

} // namespace

// A recording read back: its pictures at their times, scaled to the file's
// size, and lasting until the time it was finished at.
TEST(LinuxVideoEncoder, ARecordingPlaysBackAsItWasRecorded)
{
	std::string folder = TemporaryFolder();
	std::string path = folder + "/recording.mp4";
	std::vector<unsigned char> halves = MakePicture(false);
	std::vector<unsigned char> green = MakePicture(true);
	{
		// The block ends the encoder's life before the decoder opens the file.
		LinuxVideoEncoder encoder;
		std::string error;
		MVideoEncoder::Settings settings = { 80, 60, MVideoEncoder::kHigh };
		ASSERT_TRUE(encoder.Open(path.c_str(), settings, error)) << error;
		for (int k = 0; k < 45; ++k)
		{
			double seconds = k / 30.0;
			// Pictures 0 to 29 are halves and 30 to 44 green, the change falling at exactly 1 s.
			// The repeated Add below offers green at the same time, so finding red and blue at 0.5
			// s also shows that the repeat did not replace the first picture.
			const std::vector<unsigned char>& picture = seconds < 1.0 ? halves : green;
			ASSERT_TRUE(encoder.Add(picture.data(), 160, 120, seconds, error)) << error;
			// A picture not later than the last is dropped, not an error.
			ASSERT_TRUE(encoder.Add(green.data(), 160, 120, seconds, error)) << error;
		}
		// The last picture starts at 44/30, about 1.47 s, and is held until 1.75 s, which is the
		// duration read back.
		ASSERT_TRUE(encoder.Finish(1.75, error)) << error;
		EXPECT_FALSE(encoder.Finish(2.0, error)) << "finished already";
	}

	LinuxVideoDecoder decoder;
	ASSERT_TRUE(decoder.Open(path.c_str(), false));
	EXPECT_NEAR(1.75, decoder.GetTotalTime(), 0.002);
	int width = 0, height = 0;
	unsigned serial = 0;
	decoder.GetPicture(width, height, serial);
	EXPECT_EQ(80, width);
	EXPECT_EQ(60, height);
	decoder.Play();
	decoder.Advance(0.5);
	ExpectColour(decoder, 0.25, 255, 0, 0, "red on the left at 0.5 s");
	ExpectColour(decoder, 0.75, 0, 0, 255, "blue on the right at 0.5 s");
	// Advance takes a step, not a position: 0.5 + 0.6 gives 1.1 s, just past the change to green.
	decoder.Advance(0.6);
	ExpectColour(decoder, 0.25, 0, 255, 0, "green at 1.1 s");
	decoder.Close();
	unlink(path.c_str());
	rmdir(folder.c_str());
}

TEST(LinuxVideoEncoder, WhatCannotBeWrittenFailsWithAMessage)
{
	LinuxVideoEncoder encoder;
	std::string error;
	MVideoEncoder::Settings settings = { 160, 120, MVideoEncoder::kLow };
	EXPECT_FALSE(encoder.Open("/nonexistent-folder/recording.mp4", settings, error));
	EXPECT_NE(std::string::npos, error.find("could not be written")) << error;
	std::vector<unsigned char> picture = MakePicture(true);
	// After the failed Open there is nothing to write to, so both calls must return false rather
	// than crash.
	EXPECT_FALSE(encoder.Add(picture.data(), 160, 120, 0.0, error));
	EXPECT_FALSE(encoder.Finish(1.0, error));
	settings.width = 1;
	// This folder exists, so the refusal comes from the width of 1 and not from the path.
	std::string folder = TemporaryFolder();
	std::string path = folder + "/recording.mp4";
	EXPECT_FALSE(encoder.Open(path.c_str(), settings, error));
	struct stat info;
	EXPECT_NE(0, stat(path.c_str(), &info)) << "no file for a picture too small";
	rmdir(folder.c_str());
}

// The recording's size for a camera picture: high keeps it; medium and low
// fit in 480x360 and 192x144 (turned for portrait), never enlarged, even.
TEST(LinuxCameraPicker, RecordingsFitTheirQuality)
{
	struct Case
	{
			int width, height, quality;
			int outWidth, outHeight;
	};
	// Quality runs from 0 for low to 2 for high, and the tighter side sets the scale. For 1280x720
	// at low, 192/1280 = 0.15 is less than 144/720 = 0.2, giving 192x108. A picture that already
	// fits is only rounded down to even sides, as 101x75 to 100x74.
	const Case cases[] = {
		{ 640, 480, 2, 640, 480 },
		{ 640, 480, 1, 480, 360 },
		{ 640, 480, 0, 192, 144 },
		{ 1280, 720, 0, 192, 108 },
		{ 480, 640, 0, 144, 192 },
		{ 160, 120, 0, 160, 120 },
		{ 161, 121, 2, 160, 120 },
		{ 101, 75, 1, 100, 74 },
	};
	for (const Case& c : cases)
	{
		int width = 0, height = 0;
		LinuxCameraPicker::RecordingSize(c.width, c.height, c.quality, width, height);
		EXPECT_EQ(c.outWidth, width) << c.width << "x" << c.height << " at " << c.quality;
		EXPECT_EQ(c.outHeight, height) << c.width << "x" << c.height << " at " << c.quality;
	}
}
