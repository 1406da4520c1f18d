/*
 * Checks channel playback, timing, volume and the reports of ended plays against a mixer whose
 * audio the test pulls itself. Render advances the sound in 10 ms steps and keeps fRenderedMS as
 * the clock, while OnFinished records each report in fFinished with a time from that clock. Tests
 * therefore load a generated sine, play it, render to just before and just after an expected end,
 * and compare the reports.
 */
#include "Kav_Mixer.h"
#include "Kav_OpenALLoopbackOutput.h"

#include "AudioFixture.h"
#include "Kav_File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Kav::Mixer;
using Kav::MixerData;

namespace
{

struct Finished
{
		int channel;
		unsigned source;
		MixerData* data;
		bool naturally;
		int64_t atMS;
};

class MixerTest : public testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-mixer-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fDir = name;
			// The loopback output hands its samples to Render instead of a device, so the tests
			// need neither sound hardware nor waiting.
			ASSERT_TRUE(fMixer.Init(44100, 32, std::unique_ptr<Kav::MMixerOutput>(new Kav::OpenALLoopbackOutput())));
			fMixer.SetPlaybackFinishedCallback(&MixerTest::OnFinished, this);
		}

		void TearDown() override
		{
			// Quit runs here, while fFinished still exists. fMixer is declared first and so
			// destroyed last, and a report raised after the vector is gone would write into a dead
			// object.
			fMixer.Quit();
			Kav_DeleteDirectory(fDir.c_str());
		}

		static void OnFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user)
		{
			// The callback is a plain function pointer, so the fixture travels as the user pointer
			// given in SetUp.
			MixerTest* self = static_cast<MixerTest*>(user);
			// Reported inside a 10 ms render step: at the step's end.
			self->fFinished.push_back({ channel, source, data, naturally, self->fRenderedMS + 10 });
		}

		std::string Sine(const char* name, AudioFixture::Kind kind, double seconds, int channels = 1)
		{
			std::string path = fDir + "/" + name;
			EXPECT_TRUE(AudioFixture::WriteSine(path, kind, seconds, channels));
			return path;
		}

		MixerData* Load(const char* name, double seconds, bool predecoded = true,
			AudioFixture::Kind kind = AudioFixture::kWAV)
		{
			std::string path = Sine(name, kind, seconds);
			// A failed load is only an EXPECT, so the test goes on with null; a test that can't
			// bear that must assert the result itself.
			MixerData* data = fMixer.LoadSample(path.c_str(), 32768, predecoded, 12, 4, 2);
			EXPECT_NE(nullptr, data);
			return data;
		}

		// Renders ms of output in 10 ms steps; returns the peak magnitude.
		float Render(int ms)
		{
			float peak = 0.0f;
			// At 44100 Hz, 441 frames are exactly 10 ms, and each frame holds two floats. The
			// division below drops a remainder: Render(155) would render 150 ms.
			std::vector<float> buffer(441 * 2);
			for (int i = 0; i < ms / 10; ++i)
			{
				EXPECT_TRUE(fMixer.Render(buffer.data(), 441));
				// Advanced only after the step, which is why OnFinished adds 10. A halt made
				// between steps gets the same 10, so atMS is compared only for plays that end
				// while rendering.
				fRenderedMS += 10;
				for (float sample : buffer) { peak = std::max(peak, std::fabs(sample)); }
			}
			return peak;
		}

	protected:
		Mixer fMixer;
		std::string fDir;
		std::vector<Finished> fFinished;
		int64_t fRenderedMS = 0;
};

TEST_F(MixerTest, ASoundEndsNaturallyOnceAfterItsLength)
{
	MixerData* data = Load("short.wav", 0.2);
	EXPECT_EQ(200, fMixer.GetTotalTime(data));
	int channel = fMixer.PlayChannelTimed(-1, data, 0, -1);
	ASSERT_EQ(0, channel);
	EXPECT_NE(0u, fMixer.GetSource(channel));
	EXPECT_EQ(1, fMixer.IsPlayingChannel(0));

	// The 200 ms sound is still playing at 150 ms and over by 250 ms. The further 100 ms below
	// show that its end isn't reported again.
	Render(150);
	EXPECT_TRUE(fFinished.empty());
	Render(100);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_EQ(0, fFinished[0].channel);
	EXPECT_EQ(fMixer.GetSource(0), fFinished[0].source);
	EXPECT_EQ(data, fFinished[0].data);
	EXPECT_TRUE(fFinished[0].naturally);
	EXPECT_EQ(0, fMixer.IsActiveChannel(0));
	Render(100);
	EXPECT_EQ(1u, fFinished.size());
}

TEST_F(MixerTest, LoopsAreExtraPlaysWithoutGaps)
{
	MixerData* data = Load("loop.wav", 0.05);
	ASSERT_EQ(0, fMixer.PlayChannelTimed(0, data, 3, -1));
	float peak = 0.0f;
	for (int i = 0; i < 19; ++i)
	{
		float step = Render(10);
		peak = std::min(peak == 0.0f ? step : peak, step);
	}
	// Four plays of 50 ms: every 10 ms of the first 190 ms had sound.
	EXPECT_GT(peak, 0.2f);
	EXPECT_TRUE(fFinished.empty());
	Render(30);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_TRUE(fFinished[0].naturally);
	// Three loops mean four plays: 4 x 50 = 200 ms. The end falls in the step that begins at 190,
	// and 190 + 10 gives 200.
	EXPECT_EQ(200, fFinished[0].atMS);

	ASSERT_EQ(1, fMixer.PlayChannelTimed(1, data, -1, -1));
	// A loop count of -1 repeats without end: after ten lengths of the sound the channel is still
	// playing, and only the halt ends it.
	Render(500);
	EXPECT_EQ(1, fMixer.IsPlayingChannel(1));
	EXPECT_EQ(1, fMixer.HaltChannel(1));
	ASSERT_EQ(2u, fFinished.size());
	EXPECT_FALSE(fFinished[1].naturally);
}

TEST_F(MixerTest, ObserversHearEveryFinishedPlayAfterTheCallback)
{
	struct Heard
	{
			int count = 0;
			std::vector<Finished>* callbackSeen = nullptr;
			size_t seenFirst = 0;
	};
	Heard heard;
	heard.callbackSeen = &fFinished;
	Mixer::FinishedCallback observer = [](int, unsigned, MixerData*, bool, void* user)
	{
		Heard* h = static_cast<Heard*>(user);
		++h->count;
		// The callback fills fFinished, so its size as seen from the observer tells the order: 1
		// means the callback had already run for this play.
		h->seenFirst = h->callbackSeen->size();
	};
	fMixer.AddPlaybackFinishedObserver(observer, &heard);
	MixerData* data = Load("o.wav", 0.05);
	fMixer.PlayChannelTimed(3, data, 0, -1);
	fMixer.HaltChannel(3);
	EXPECT_EQ(1, heard.count);
	EXPECT_EQ(1u, heard.seenFirst);
	fMixer.RemovePlaybackFinishedObserver(observer, &heard);
	fMixer.PlayChannelTimed(3, data, 0, -1);
	Render(100);
	EXPECT_EQ(1, heard.count);
	// The second play ends after the observer was removed, so the callback has two reports and the
	// observer still one.
	EXPECT_EQ(2u, fFinished.size());
}

TEST_F(MixerTest, HaltsAndBusyChannelsReportNotFinishedNaturally)
{
	MixerData* data = Load("a.wav", 1.0);
	ASSERT_EQ(5, fMixer.PlayChannelTimed(5, data, 0, -1));
	// Playing on a busy channel halts the earlier play first, which gives the one report, and then
	// starts the new one on the same channel.
	ASSERT_EQ(5, fMixer.PlayChannelTimed(5, data, 0, -1));
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_FALSE(fFinished[0].naturally);
	EXPECT_EQ(5, fFinished[0].channel);

	// The result is the number of channels halted: 0 for an idle one, 1 for a busy one, and -1 for
	// a number outside 0 to 31.
	EXPECT_EQ(0, fMixer.HaltChannel(6));
	EXPECT_EQ(1, fMixer.HaltChannel(5));
	EXPECT_EQ(-1, fMixer.HaltChannel(32));
	EXPECT_EQ(2u, fFinished.size());

	fMixer.PlayChannelTimed(-1, data, 0, -1);
	fMixer.PlayChannelTimed(-1, data, 0, -1);
	// Channel -1 means all channels. The two plays halted here add two reports to the earlier two.
	EXPECT_EQ(2, fMixer.HaltChannel(-1));
	EXPECT_EQ(4u, fFinished.size());
}

TEST_F(MixerTest, ReservedChannelsAreSkippedAndAFullMixerRefuses)
{
	MixerData* data = Load("b.wav", 1.0);
	EXPECT_EQ(32, fMixer.GetTotalChannels());
	EXPECT_EQ(2, fMixer.ReserveChannels(2));
	// A negative count only asks: the two reserved channels stay reserved.
	EXPECT_EQ(2, fMixer.ReserveChannels(-1));
	// A search from -1 passes over the reserved channels 0 and 1, while a search from 0 includes
	// them. Reserved channels are thus reached only by naming them.
	EXPECT_EQ(2, fMixer.FindFreeChannel(-1));
	EXPECT_EQ(0, fMixer.FindFreeChannel(0));
	EXPECT_EQ(2, fMixer.PlayChannelTimed(-1, data, 0, -1));
	EXPECT_EQ(0, fMixer.PlayChannelTimed(0, data, 0, -1));

	// Channels 0 and 2 are busy, and 0 is reserved. That leaves 1 unreserved channel in use, 30
	// free ones, and 29 free without the reserved channel 1.
	EXPECT_EQ(2, fMixer.CountAllUsedChannels());
	EXPECT_EQ(1, fMixer.CountUnreservedUsedChannels());
	EXPECT_EQ(30, fMixer.CountAllFreeChannels());
	EXPECT_EQ(29, fMixer.CountUnreservedFreeChannels());

	// These plays take the channels 3 to 31. Afterwards only the reserved channel 1 is free, and a
	// play on -1 is refused rather than given that one.
	for (int i = 0; i < 29; ++i)
	{
		EXPECT_GE(fMixer.PlayChannelTimed(-1, data, 0, -1), 3);
	}
	EXPECT_EQ(-1, fMixer.PlayChannelTimed(-1, data, 0, -1));
	EXPECT_EQ(-1, fMixer.FindFreeChannel(-1));
	EXPECT_EQ(1, fMixer.FindFreeChannel(0));
	// The count is capped at the 32 channels there are, so 32 + 8 makes 40.
	EXPECT_EQ(40, fMixer.ReserveChannels(40) + 8);
	EXPECT_EQ(-1, fMixer.PlayChannelTimed(32, data, 0, -1));
	EXPECT_EQ(-1, fMixer.PlayChannelTimed(-1, nullptr, 0, -1));
}

TEST_F(MixerTest, VolumeScalesTheRenderedPeak)
{
	MixerData* data = Load("sine.wav", 1.0);
	ASSERT_EQ(0, fMixer.PlayChannelTimed(0, data, 0, -1));
	// The first 50 ms after a start or a volume change are rendered but not measured, so that the
	// change itself doesn't fall into the compared peak.
	Render(50);
	float full = Render(200);
	ASSERT_GT(full, 0.1f);

	EXPECT_TRUE(fMixer.SetVolumeChannel(0, 0.5f));
	EXPECT_FLOAT_EQ(0.5f, fMixer.GetVolumeChannel(0));
	Render(50);
	float half = Render(200);
	EXPECT_NEAR(0.5, half / full, 0.01);

	EXPECT_TRUE(fMixer.SetMasterVolume(0.0f));
	Render(50);
	EXPECT_EQ(0.0f, Render(100));
	// A refused value or channel returns false, and reading the volume of a channel out of range
	// gives -1.
	EXPECT_FALSE(fMixer.SetMasterVolume(-1.0f));
	EXPECT_FALSE(fMixer.SetVolumeChannel(40, 1.0f));
	EXPECT_EQ(-1.0f, fMixer.GetVolumeChannel(40));

	EXPECT_TRUE(fMixer.SetMaxVolumeChannel(-1, 0.8f));
	EXPECT_FLOAT_EQ(0.8f, fMixer.GetMaxVolumeChannel(-1));
	EXPECT_TRUE(fMixer.SetMinVolumeChannel(3, 0.25f));
	EXPECT_FLOAT_EQ(0.25f, fMixer.GetMinVolumeChannel(3));
	// Read through -1, the value is the average over the channels: one at 0.25 and 31 at 0 give
	// 0.25 / 32.
	EXPECT_FLOAT_EQ(0.25f / 32, fMixer.GetMinVolumeChannel(-1));
}

TEST_F(MixerTest, PauseFreezesExpiryAndResumeGoesOn)
{
	MixerData* data = Load("c.wav", 2.0);
	ASSERT_EQ(0, fMixer.PlayChannelTimed(0, data, 0, 300));
	Render(100);
	// Returns how many channels it paused, so pausing channel 0 again gives 0.
	EXPECT_EQ(1, fMixer.PauseChannel(-1));
	EXPECT_EQ(0, fMixer.PauseChannel(0));
	EXPECT_EQ(1, fMixer.IsPausedChannel(0));
	EXPECT_EQ(0, fMixer.IsPlayingChannel(0));
	EXPECT_EQ(0.0f, Render(500));
	EXPECT_TRUE(fFinished.empty());

	EXPECT_EQ(1, fMixer.ResumeChannel(0));
	Render(150);
	EXPECT_TRUE(fFinished.empty());
	Render(100);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_FALSE(fFinished[0].naturally);
	// The 300 ms limit counts only time spent playing: 100 ms before the pause and 200 after it,
	// with 500 ms paused between, put the end at 800. Running out of time isn't a natural end.
	EXPECT_EQ(800, fFinished[0].atMS);
}

TEST_F(MixerTest, FadesChangeTheGainAndAFadeOutHalts)
{
	MixerData* data = Load("d.wav", 2.0);
	ASSERT_EQ(0, fMixer.FadeInChannelTimed(0, data, 0, 200, -1));
	EXPECT_FLOAT_EQ(0.0f, fMixer.GetVolumeChannel(0));
	Render(100);
	// Halfway through the 200 ms fade the gain is near 0.5. One 10 ms step changes it by 0.05, and
	// the tolerance of 0.06 allows for being one step off.
	EXPECT_NEAR(0.5f, fMixer.GetVolumeChannel(0), 0.06f);
	Render(150);
	EXPECT_FLOAT_EQ(1.0f, fMixer.GetVolumeChannel(0));

	EXPECT_EQ(1, fMixer.FadeChannel(0, 100, 0.25f));
	Render(150);
	EXPECT_FLOAT_EQ(0.25f, fMixer.GetVolumeChannel(0));

	EXPECT_EQ(1, fMixer.FadeOutChannel(0, 100));
	// The fade-out takes 100 ms: at 50 the channel still plays, at 150 it has been halted.
	Render(50);
	EXPECT_TRUE(fFinished.empty());
	Render(100);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_FALSE(fFinished[0].naturally);
	// The channel's volume is the one set last, for the next play.
	EXPECT_FLOAT_EQ(0.25f, fMixer.GetVolumeChannel(0));
}

TEST_F(MixerTest, StreamsPlayOnOneChannelAndLoop)
{
	MixerData* stream = Load("music.ogg", 0.3, false, AudioFixture::kOgg);
	ASSERT_NE(nullptr, stream);
	EXPECT_FALSE(fMixer.IsPredecoded(stream));
	EXPECT_NEAR(300, fMixer.GetTotalTime(stream), 1);

	ASSERT_EQ(0, fMixer.PlayChannelTimed(-1, stream, 1, -1));
	// A stream can play on one channel at a time, so a second play is refused while channel 0 has
	// it.
	EXPECT_EQ(-1, fMixer.PlayChannelTimed(1, stream, 0, -1));
	// One loop makes two plays of 300 ms: nothing has ended at 550 ms, and the end comes before
	// 650.
	float peak = Render(550);
	EXPECT_GT(peak, 0.3f);
	EXPECT_TRUE(fFinished.empty());
	Render(100);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_TRUE(fFinished[0].naturally);

	// Played again from its start.
	ASSERT_EQ(3, fMixer.PlayChannelTimed(3, stream, 0, -1));
	Render(250);
	EXPECT_EQ(1u, fFinished.size());
	Render(100);
	EXPECT_EQ(2u, fFinished.size());
}

TEST_F(MixerTest, SeekAndRewindMoveThePlayPosition)
{
	MixerData* data = Load("e.wav", 0.5);
	ASSERT_EQ(0, fMixer.PlayChannelTimed(0, data, 0, -1));
	Render(100);
	EXPECT_EQ(1, fMixer.SeekChannel(0, 400));
	// From 400 ms only 100 of the 500 are left, so the sound outlasts 80 ms more but not 120.
	Render(80);
	EXPECT_TRUE(fFinished.empty());
	Render(40);
	ASSERT_EQ(1u, fFinished.size());
	EXPECT_TRUE(fFinished[0].naturally);

	MixerData* stream = Load("f.ogg", 0.5, false, AudioFixture::kOgg);
	ASSERT_EQ(1, fMixer.PlayChannelTimed(1, stream, 0, -1));
	Render(400);
	EXPECT_TRUE(fMixer.RewindData(stream));
	// Without the rewind the stream would end 100 ms from here. Rewound, it has its full 500 ms
	// again: still playing after 400, ended by 550.
	Render(400);
	EXPECT_EQ(1u, fFinished.size());
	Render(150);
	EXPECT_EQ(2u, fFinished.size());
	EXPECT_EQ(0, fMixer.SeekChannel(5, 10));
}

TEST_F(MixerTest, FreeingPlayingDataHaltsItsChannels)
{
	MixerData* data = Load("g.wav", 1.0);
	fMixer.PlayChannelTimed(2, data, 0, -1);
	fMixer.PlayChannelTimed(4, data, 0, -1);
	// Freeing halts both channels and reports them before it returns, so no channel is left
	// holding the data.
	fMixer.FreeData(data);
	ASSERT_EQ(2u, fFinished.size());
	EXPECT_FALSE(fFinished[0].naturally);
	EXPECT_EQ(0, fMixer.CountAllUsedChannels());
	// Freed data is unknown from then on: nothing plays it, nothing frees it twice.
	EXPECT_EQ(-1, fMixer.PlayChannelTimed(-1, data, 0, -1));
	fMixer.FreeData(data);
}

TEST_F(MixerTest, AnInterruptionStopsTimeAndSound)
{
	MixerData* data = Load("h.wav", 0.3);
	fMixer.PlayChannelTimed(0, data, 0, -1);
	Render(100);
	EXPECT_TRUE(fMixer.BeginInterruption());
	EXPECT_FALSE(fMixer.BeginInterruption());
	EXPECT_TRUE(fMixer.IsInInterruption());
	// A second of output passes in silence without using up the 300 ms sound. It has 200 ms left
	// when the interruption ends, and the 250 ms rendered below finish it.
	EXPECT_EQ(0.0f, Render(1000));
	EXPECT_TRUE(fFinished.empty());
	EXPECT_TRUE(fMixer.EndInterruption());
	EXPECT_GT(Render(100), 0.1f);
	Render(150);
	EXPECT_EQ(1u, fFinished.size());
}

TEST_F(MixerTest, BadFilesAndAnUnstartedMixerFailCleanly)
{
	std::string junk = fDir + "/junk.wav";
	Kav_WriteFile(junk.c_str(), (const uint8_t*)"RIFFjunk", 8);
	EXPECT_EQ(nullptr, fMixer.LoadSample(junk.c_str(), 32768, true, 0, 0, 0));
	EXPECT_EQ(nullptr, fMixer.LoadSample((fDir + "/none.wav").c_str(), 32768, true, 0, 0, 0));
	EXPECT_EQ(nullptr, fMixer.LoadSample(nullptr, 32768, false, 0, 0, 0));

	// Never initialized: the calls must return their failure values rather than touch an output
	// that isn't there.
	Mixer idle;
	EXPECT_EQ(-1, idle.HaltChannel(-1));
	EXPECT_EQ(-1, idle.GetTotalChannels());
	EXPECT_EQ(-1, idle.PlayChannelTimed(-1, nullptr, 0, -1));
	EXPECT_EQ(nullptr, idle.LoadSample(junk.c_str(), 32768, true, 0, 0, 0));
	EXPECT_FALSE(idle.Render(nullptr, 10));
}

} // namespace
