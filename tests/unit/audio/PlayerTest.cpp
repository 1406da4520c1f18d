/*
 * Exercises the shared, reference-counted player that sits on top of the mixer: sharing and
 * disposal of sounds, suspend and resume, completion listeners, and its own lifetime. Backend,
 * output and frequency are static settings, so they are set before the player is retained and its
 * mixer initialized, and put back after the release. The fixture retains one reference in SetUp
 * and releases it in TearDown, and a test that swaps the player must keep that balance.
 */
#include "Kav_MixerPlayer.h"

#include "AudioFixture.h"
#include "Kav_AudioCompletionListener.h"
#include "Kav_File.h"
#include "Kav_OpenALMixerBackend.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

using Kav::Mixer;
using Kav::MixerData;
using Kav::MixerPlayer;

namespace
{

// The output the host's platform plays through.
Kav::OpenALMixerBackend sOpenAL;

class PlayerTest : public testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-player-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fDir = name;
			MixerPlayer::SetBackend(&sOpenAL);
			MixerPlayer::SetOutput(Mixer::kLoopbackOutput);
			fPlayer = MixerPlayer::RetainInstance();
			ASSERT_TRUE(fPlayer->InitializeMixer());
		}

		void TearDown() override
		{
			MixerPlayer::ReleaseInstance();
			// The release above must have been the last one; a test that leaves an extra reference
			// behind fails here instead of passing its player on to the next test.
			EXPECT_EQ(nullptr, MixerPlayer::SharedInstance());
			MixerPlayer::SetOutput(Mixer::kDeviceOutput);
			MixerPlayer::SetBackend(nullptr);
			Kav_DeleteDirectory(fDir.c_str());
		}

		std::string Sine(const char* name, double seconds)
		{
			std::string path = fDir + "/" + name;
			EXPECT_TRUE(AudioFixture::WriteSine(path, AudioFixture::kWAV, seconds));
			return path;
		}

		MixerPlayer* fPlayer = nullptr;
		std::string fDir;
};

TEST_F(PlayerTest, OnePathLoadedTwiceIsOneSoundFreedByTheSecondDispose)
{
	std::string path = Sine("a.wav", 0.5);
	MixerData* sound = fPlayer->LoadSound(path.c_str());
	ASSERT_NE(nullptr, sound);
	// The second load returns the same pointer but counts as another use, so two disposes are
	// needed before the sound goes.
	EXPECT_EQ(sound, fPlayer->LoadSound(path.c_str()));

	fPlayer->Dispose(sound);
	EXPECT_TRUE(fPlayer->IsLiveSound(sound));
	EXPECT_EQ(0, fPlayer->PlayChannelTimed(0, sound, 0, -1, nullptr));
	// The last dispose frees the sound while channel 0 is still playing it, which also stops the
	// channel.
	fPlayer->Dispose(sound);
	EXPECT_FALSE(fPlayer->IsLiveSound(sound));
	EXPECT_EQ(0, fPlayer->CountAllUsedChannels());
	// Nothing is recorded for it any more: a third dispose frees nothing.
	fPlayer->Dispose(sound);

	MixerData* again = fPlayer->LoadSound(path.c_str());
	EXPECT_TRUE(fPlayer->IsLiveSound(again));
	EXPECT_EQ(nullptr, fPlayer->LoadSound((fDir + "/none.wav").c_str()));
}

TEST_F(PlayerTest, StreamsAreNeverShared)
{
	std::string path = Sine("s.wav", 0.5);
	MixerData* first = fPlayer->LoadStream(path.c_str(), 0, 0, 0, 0);
	MixerData* second = fPlayer->LoadStream(path.c_str(), 4096, 4, 2, 1);
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, second);
	// A stream has a play position of its own, so the same path gives two objects, and disposing
	// one leaves the other live.
	EXPECT_NE(first, second);
	fPlayer->Dispose(first);
	EXPECT_FALSE(fPlayer->IsLiveSound(first));
	EXPECT_TRUE(fPlayer->IsLiveSound(second));
}

TEST_F(PlayerTest, AMasterVolumeOfZeroReadsBackAsZero)
{
	EXPECT_TRUE(fPlayer->SetMasterVolume(0.0f));
	EXPECT_EQ(0.0f, fPlayer->GetMasterVolume());
	EXPECT_TRUE(fPlayer->SetMasterVolume(0.75f));
	EXPECT_FLOAT_EQ(0.75f, fPlayer->GetMasterVolume());
	EXPECT_EQ(0u, fPlayer->GetSourceFromChannel(-1));
	EXPECT_EQ(-1, fPlayer->GetChannelFromSource(0));
}

TEST_F(PlayerTest, SuspendTwiceResumeOnceResumesWhatPlayedBefore)
{
	std::string path = Sine("b.wav", 2.0);
	MixerData* sound = fPlayer->LoadSound(path.c_str());
	fPlayer->PlayChannelTimed(0, sound, 0, -1, nullptr);
	fPlayer->PlayChannelTimed(1, sound, 0, -1, nullptr);
	fPlayer->PlayChannelTimed(2, sound, 0, -1, nullptr);
	fPlayer->PauseChannel(2);

	// A resume without a suspend before it changes nothing.
	fPlayer->Resume();
	EXPECT_FALSE(fPlayer->IsSuspended());
	fPlayer->Suspend();
	EXPECT_TRUE(fPlayer->IsSuspended());
	EXPECT_TRUE(fPlayer->IsInInterruption());
	EXPECT_EQ(0, fPlayer->IsPlayingChannel(-1));
	// Suspends don't nest: one resume undoes both. The second must not replace what the first
	// noted as playing, or channels 0 and 1 would stay silent. Channel 2 was paused by the caller
	// and stays paused.
	fPlayer->Suspend();

	fPlayer->Resume();
	EXPECT_FALSE(fPlayer->IsSuspended());
	EXPECT_FALSE(fPlayer->IsInInterruption());
	EXPECT_EQ(1, fPlayer->IsPlayingChannel(0));
	EXPECT_EQ(1, fPlayer->IsPlayingChannel(1));
	EXPECT_EQ(1, fPlayer->IsPausedChannel(2));
}

// Plays that end on the mixer's thread while the main thread plays and pumps:
// the listener slots change hands between the threads without a loss or a
// double delete (run under the sanitizers).
TEST_F(PlayerTest, PlaysFinishOnTheMixerThreadWhileTheMainThreadPlays)
{
	// Swaps the fixture's loopback player for one on the silent output, where plays end without
	// anyone rendering. Retaining again restores the single reference that TearDown releases.
	MixerPlayer::ReleaseInstance();
	MixerPlayer::SetOutput(Mixer::kSilentOutput);
	fPlayer = MixerPlayer::RetainInstance();
	ASSERT_TRUE(fPlayer->InitializeMixer());
	ASSERT_EQ(Mixer::kSilentOutput, fPlayer->GetMixer().GetOutput());

	std::string path = Sine("tick.wav", 0.02);
	MixerData* sound = fPlayer->LoadSound(path.c_str());
	for (int round = 0; round < 30; ++round)
	{
		for (int channel = 0; channel < 8; ++channel)
		{
			Kav::LuaStateHandle none;
			// Even rounds name channels 0 to 7 and may cut off a 20 ms play still running there;
			// odd rounds let the mixer pick a free one. The listener is handed over with the call
			// and isn't deleted here, even when no channel is free.
			fPlayer->PlayChannelTimed(round % 2 ? -1 : channel, sound, 0, -1, new Kav::AudioCompletionListener(none));
		}
		fPlayer->Pump();
		usleep(5000);
	}
	// The last plays end on the mixer's thread; a minute is only the
	// backstop of a loaded machine.
	for (int i = 0; i < 6000 && fPlayer->CountAllUsedChannels() > 0; ++i)
	{
		usleep(10000);
	}
	// Pumps once more for plays that ended after the last round's pump.
	fPlayer->Pump();
	EXPECT_EQ(0, fPlayer->CountAllUsedChannels());
}

TEST(PlayerLifeTest, TheConfiguredFrequencyIsTheMixingFrequency)
{
	MixerPlayer::SetBackend(&sOpenAL);
	MixerPlayer::SetOutput(Mixer::kLoopbackOutput);
	MixerPlayer::SetFrequency(22050);
	MixerPlayer* player = MixerPlayer::RetainInstance();
	ASSERT_TRUE(player->InitializeMixer());
	EXPECT_EQ(22050, player->GetMixer().GetFrequency());
	MixerPlayer::ReleaseInstance();
	// The setting is static and outlives the player, so it is reset for the tests that follow.
	MixerPlayer::SetFrequency(0);
	MixerPlayer::SetOutput(Mixer::kDeviceOutput);
	MixerPlayer::SetBackend(nullptr);
}

TEST(PlayerLifeTest, TheLastReleaseDeletesThePlayer)
{
	MixerPlayer* player = MixerPlayer::RetainInstance();
	EXPECT_EQ(player, MixerPlayer::RetainInstance());
	// Two references are held, so this release leaves the player alive and the next one deletes
	// it.
	MixerPlayer::ReleaseInstance();
	EXPECT_EQ(player, MixerPlayer::SharedInstance());
	// Never started: no interruption, and suspending opens no device.
	EXPECT_FALSE(player->IsInInterruption());
	player->Suspend();
	EXPECT_FALSE(player->IsInitialized());
	MixerPlayer::ReleaseInstance();
	EXPECT_EQ(nullptr, MixerPlayer::SharedInstance());
	// With no player left, a surplus release must do nothing.
	MixerPlayer::ReleaseInstance();
}

} // namespace
