#include "Kav_MMixerDevice.h"
#include "Kav_Mixer.h"
#include "Kav_OpenALDeviceOutput.h"

#include "AudioFixture.h"
#include "Kav_File.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Kav::Mixer;
using Kav::MixerData;

namespace
{

// A playback device that goes away and comes back when the test says.
class TestDevice : public Kav::MMixerDevice
{
	public:
		bool IsConnected(void*) override { return fConnected; }
		bool CanOpenDefault() override { return fConnected; }

	public:
		std::atomic<bool> fConnected{ true };
};

struct Ended
{
		int channel;
		bool naturally;
		int64_t atMS;
};

int64_t
SteadyMS()
{
	using namespace std::chrono;
	return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::mutex sEndedLock;
std::vector<Ended> sEnded;

void
OnFinished(int channel, unsigned, MixerData*, bool naturally, void*)
{
	std::lock_guard<std::mutex> guard(sEndedLock);
	sEnded.push_back({ channel, naturally, SteadyMS() });
}

std::vector<Ended>
EndedOf(int channel)
{
	std::lock_guard<std::mutex> guard(sEndedLock);
	std::vector<Ended> found;
	for (const Ended& ended : sEnded)
	{
		if (ended.channel == channel) { found.push_back(ended); }
	}
	return found;
}

// The waits are for what the mixer's thread does: a loaded machine may be
// slow to run it, and the limit is only the backstop of one that never does.
const int kBackstopMS = 60000;

bool
WaitFor(const std::function<bool()>& condition)
{
	for (int waited = 0; waited < kBackstopMS; waited += 5)
	{
		if (condition()) { return true; }
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return condition();
}

} // namespace

// The device goes mid-play: the mixer plays on silently, every channel as it
// was, ends and expiries still reported; when the device is back it plays on
// there.
TEST(MixerDeviceLoss, ChannelsGoOnThroughALostDeviceAndItsReturn)
{
	setenv("ALSOFT_DRIVERS", "null", 0);
	char name[] = "/tmp/orvane-mixer-loss-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	std::string dir = name;
	std::string longSound = dir + "/long.wav", shortSound = dir + "/short.wav";
	ASSERT_TRUE(AudioFixture::WriteSine(longSound, AudioFixture::kWAV, 2.0, 1));
	ASSERT_TRUE(AudioFixture::WriteSine(shortSound, AudioFixture::kWAV, 0.8, 1));

	TestDevice device;
	Mixer mixer;
	Kav::OpenALDeviceOutput* output = new Kav::OpenALDeviceOutput();
	output->SetDeviceWatch(&device);
	ASSERT_TRUE(mixer.Init(44100, 8, std::unique_ptr<Kav::MMixerOutput>(output)));
	if (Mixer::kDeviceOutput != mixer.GetOutput())
	{
		mixer.Quit();
		Kav_DeleteDirectory(dir.c_str());
		GTEST_SKIP() << "no playback device opens here (not even OpenAL's null one)";
	}
	mixer.SetPlaybackFinishedCallback(OnFinished, nullptr);
	MixerData* looped = mixer.LoadSample(longSound.c_str(), 32768, true, 12, 4, 2);
	MixerData* stream = mixer.LoadSample(longSound.c_str(), 8192, false, 12, 4, 2);
	MixerData* paused = mixer.LoadSample(longSound.c_str(), 32768, true, 12, 4, 2);
	MixerData* shortData = mixer.LoadSample(shortSound.c_str(), 32768, true, 12, 4, 2);
	ASSERT_TRUE(looped && stream && paused && shortData);

	mixer.Lock();
	ASSERT_EQ(0, mixer.PlayChannelTimed(0, looped, -1, -1));
	ASSERT_EQ(1, mixer.PlayChannelTimed(1, stream, 0, -1));
	ASSERT_EQ(2, mixer.PlayChannelTimed(2, paused, 0, -1));
	ASSERT_EQ(1, mixer.SeekChannel(2, 500));
	ASSERT_EQ(1, mixer.PauseChannel(2));
	ASSERT_EQ(3, mixer.PlayChannelTimed(3, shortData, 0, -1));
	ASSERT_EQ(4, mixer.PlayChannelTimed(4, looped, -1, 1000));
	ASSERT_TRUE(mixer.SetVolumeChannel(0, 0.5f));
	// A game's own settings of a source, through the al library.
	alSourcef(mixer.GetSource(0), AL_PITCH, 1.5f);
	alSource3f(mixer.GetSource(0), AL_POSITION, 1.0f, 2.0f, 3.0f);
	int64_t startMS = SteadyMS();
	mixer.Unlock();

	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	device.fConnected = false;
	ASSERT_TRUE(WaitFor([&]
		{ return mixer.IsWaitingForDevice(); }))
		<< "the loss is noticed";
	EXPECT_EQ(Mixer::kSilentOutput, mixer.GetOutput());
	EXPECT_EQ(1, mixer.GetOutputGeneration());
	// A lost device ends no play: the loop goes on, and the short sound, if
	// a slow machine noticed the loss late, ended by itself in its time.
	EXPECT_TRUE(EndedOf(0).empty() && EndedOf(1).empty()) << "a lost device ends no play";
	for (const Ended& ended : EndedOf(3)) { EXPECT_TRUE(ended.naturally && ended.atMS - startMS >= 750); }
	EXPECT_EQ(1, mixer.IsPlayingChannel(0));
	EXPECT_EQ(1, mixer.IsPlayingChannel(1));
	EXPECT_EQ(1, mixer.IsPausedChannel(2));
	EXPECT_FLOAT_EQ(0.5f, mixer.GetVolumeChannel(0));
	ASSERT_NE(0u, mixer.GetSource(0));
	{
		mixer.Lock();
		ALfloat pitch = 0.0f, position[3] = { 0.0f, 0.0f, 0.0f }, gain = 0.0f;
		alGetSourcef(mixer.GetSource(0), AL_PITCH, &pitch);
		alGetSourcefv(mixer.GetSource(0), AL_POSITION, position);
		alGetSourcef(mixer.GetSource(0), AL_GAIN, &gain);
		mixer.Unlock();
		EXPECT_FLOAT_EQ(1.5f, pitch);
		EXPECT_FLOAT_EQ(3.0f, position[2]);
		EXPECT_FLOAT_EQ(0.5f, gain);
	}

	// Meanwhile, on the silent output: a natural end and an expiry.
	ASSERT_TRUE(WaitFor([&]
		{ return !EndedOf(3).empty() && !EndedOf(4).empty(); }));
	EXPECT_TRUE(EndedOf(3)[0].naturally);
	EXPECT_GE(EndedOf(3)[0].atMS - startMS, 750);
	EXPECT_GE(EndedOf(4)[0].atMS - startMS, 950);
	EXPECT_FALSE(EndedOf(4)[0].naturally);
	EXPECT_EQ(Mixer::kSilentOutput, mixer.GetOutput());

	device.fConnected = true;
	ASSERT_TRUE(WaitFor([&]
		{ return Mixer::kDeviceOutput == mixer.GetOutput(); }))
		<< "the device is taken again when it is back";
	int64_t backMS = SteadyMS() - startMS;
	EXPECT_FALSE(mixer.IsWaitingForDevice());
	EXPECT_EQ(2, mixer.GetOutputGeneration());
	EXPECT_EQ(1, mixer.IsPlayingChannel(0));
	EXPECT_EQ(1, mixer.IsPausedChannel(2));
	EXPECT_EQ(1, mixer.ResumeChannel(2));
	EXPECT_EQ(1, mixer.IsPlayingChannel(2));

	// The stream's two seconds end on the device it came back to, once.
	ASSERT_TRUE(WaitFor([&]
		{ return !EndedOf(1).empty(); }));
	EXPECT_TRUE(EndedOf(1)[0].naturally);
	// Where it was: the play went on across both moves. Started again from
	// its start it would end 2 s after the device came back; going on, it
	// ends 2 s after its start and what the silent output's clock lost
	// meanwhile (on a loaded machine), which is less than the time before
	// the loss.
	EXPECT_GE(EndedOf(1)[0].atMS - startMS, 1950);
	EXPECT_LT(EndedOf(1)[0].atMS - startMS, backMS + 2000 - 50);
	EXPECT_EQ(1u, EndedOf(3).size());
	EXPECT_EQ(1u, EndedOf(4).size());
	EXPECT_TRUE(EndedOf(0).empty());
	mixer.Quit();
	Kav_DeleteDirectory(dir.c_str());
}
