#include "Kav_Mixer.h"
#include "Kav_NullMixerOutput.h"

#include "AudioFixture.h"
#include "Kav_File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using Kav::Mixer;
using Kav::MixerData;

namespace
{

std::atomic<int> sNaturalEnds(0);
std::atomic<int> sHalts(0);

void
OnFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user)
{
	++(naturally ? sNaturalEnds : sHalts);
}

bool
WaitForEnds(int count)
{
	// Up to a minute, only a backstop: a loaded machine under the sanitizers
	// can be slow to update.
	for (int i = 0; i < 6000 && sNaturalEnds < count; ++i)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return sNaturalEnds >= count;
}

} // namespace

// Without any audio library the channel logic still runs: sounds load, plays
// end (naturally, at the next update, loops included) and volumes hold.
TEST(NullMixerOutput, PlaysEndAtOnceAndVolumesHold)
{
	char name[] = "/tmp/orvane-null-mixer-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	std::string path = std::string(name) + "/tone.wav";
	ASSERT_TRUE(AudioFixture::WriteSine(path, AudioFixture::kWAV, 2.0, 1));

	Mixer mixer;
	ASSERT_TRUE(mixer.Init(44100, 4, std::unique_ptr<Kav::MMixerOutput>(new Kav::NullMixerOutput())));
	EXPECT_EQ(Mixer::kSilentOutput, mixer.GetOutput());
	EXPECT_FALSE(mixer.Render(nullptr, 10));
	mixer.SetPlaybackFinishedCallback(OnFinished, nullptr);

	MixerData* sound = mixer.LoadSample(path.c_str(), 32768, true, 0, 0, 0);
	MixerData* stream = mixer.LoadSample(path.c_str(), 8192, false, 4, 2, 1);
	ASSERT_NE(nullptr, sound);
	ASSERT_NE(nullptr, stream);
	EXPECT_EQ(2000, mixer.GetTotalTime(sound));

	EXPECT_EQ(0, mixer.PlayChannelTimed(0, sound, 2, 0));
	EXPECT_EQ(1, mixer.PlayChannelTimed(1, stream, 0, 0));
	EXPECT_TRUE(WaitForEnds(2));
	EXPECT_EQ(0, mixer.IsActiveChannel(-1));
	EXPECT_EQ(0, sHalts.load());

	EXPECT_TRUE(mixer.SetVolumeChannel(2, 0.25f));
	EXPECT_FLOAT_EQ(0.25f, mixer.GetVolumeChannel(2));
	EXPECT_TRUE(mixer.SetMasterVolume(0.5f));
	EXPECT_FLOAT_EQ(0.5f, mixer.GetMasterVolume());

	mixer.Quit();
	Kav_DeleteDirectory(name);
}
