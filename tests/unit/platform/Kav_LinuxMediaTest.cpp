#include "Kav_LinuxAudioRecorder.h"
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxMediaPicker.h"

#include <gtest/gtest.h>

using Kav::LinuxAudioRecorder;
using Kav::LinuxFeed;

TEST(LinuxAudioRecorder, BuffersHoldHalfASecondUpTo64K)
{
	struct Case { uint32_t rate; uint32_t bytes; };
	const Case cases[] = { { 8000, 8000 }, { 22050, 22050 }, { 44100, 44100 }, { 65536, 65536 }, { 65537, 65536 }, { 96000, 65536 }, { 0, 0 } };
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.bytes, LinuxAudioRecorder::BufferBytesForRate(c.rate)) << c.rate;
	}
}

TEST(LinuxMediaPicker, FeedAnswersNeedAFileOrCancel)
{
	LinuxFeed feed;
	std::string error;
	EXPECT_FALSE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\", \"answer\": \"\"}]", error));
	EXPECT_NE(std::string::npos, error.find("\"answer\" must be a file or \"cancel\"")) << error;
	EXPECT_FALSE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\"}]", error));
	EXPECT_TRUE(feed.Parse("[{\"frame\": 2, \"kind\": \"mediaPicker\", \"answer\": \"cancel\"}]", error)) << error;
}

TEST(LinuxMediaPicker, AnAnswerWithoutAPickerIsRefused)
{
	std::string error;
	EXPECT_FALSE(Kav::LinuxMediaPicker::Answer("cancel", error));
	EXPECT_EQ("no picker is shown", error);
}
