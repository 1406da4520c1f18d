#include "Kav_LinuxVideoDecoder.h"
#include "Kav_Mixer.h"
#include "Kav_MixerPlayer.h"
#include "Kav_OpenALMixerBackend.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

using Kav::LinuxVideoDecoder;
using Kav::Mixer;
using Kav::MixerPlayer;

namespace
{

struct Playback
{
		// Rendered time when the tone is first heard and the picture first blue.
		double toneAt = NAN;
		double blueAt = NAN;
		int framesOnSoundClock = 0;
		std::vector<unsigned> serials;
};

// Plays the clip on virtual time as a headless run does: each 30 fps frame
// renders the mixer's loopback output for the frame's time, then advances
// the video.
Playback
PlayClip(Mixer& mixer, const std::string& path)
{
	Playback run;
	LinuxVideoDecoder decoder;
	EXPECT_TRUE(decoder.Open(path.c_str(), false));
	decoder.Play();
	const int rate = mixer.GetFrequency();
	const double step = 1.0 / 30.0;
	std::vector<float> buffer;
	int64_t rendered = 0;
	for (int k = 1; k <= 80; ++k)
	{
		int frames = (int)(lround(k * step * rate) - rendered);
		buffer.assign((size_t)frames * 2, 0.0f);
		EXPECT_TRUE(mixer.Render(buffer.data(), frames));
		for (int i = 0; i < frames && isnan(run.toneAt); ++i)
		{
			if (fabsf(buffer[(size_t)i * 2]) > 0.02f) { run.toneAt = (double)(rendered + i) / rate; }
		}
		rendered += frames;
		bool hasEnded = decoder.Advance(step);
		if (!isnan(decoder.GetSoundClock())) { ++run.framesOnSoundClock; }
		int width = 0, height = 0;
		unsigned serial = 0;
		const unsigned char* picture = decoder.GetPicture(width, height, serial);
		run.serials.push_back(serial);
		const unsigned char* middle = picture ? picture + ((size_t)(height / 2) * width + width / 2) * 4 : nullptr;
		if (middle && isnan(run.blueAt) && middle[2] > 200 && middle[0] < 60) { run.blueAt = (double)rendered / rate; }
		if (hasEnded) { break; }
	}
	return run;
}

} // namespace

// The clips' sound is silent until the pictures turn blue, then a tone; in
// one the sound track starts 200 ms late in the file (blue at 1 s), in the
// other the pictures do (blue at 1.2 s). Played in step, the tone starts
// with blue; sound queued as decoded would start it 200 ms early or late.
TEST(LinuxVideoDecoder, PicturesFollowTheSoundOfATrackLateOrEarly)
{
	setenv("ALSOFT_DRIVERS", "null", 0);
	static Kav::OpenALMixerBackend sOpenAL;
	MixerPlayer::SetBackend(&sOpenAL);
	MixerPlayer::SetOutput(Mixer::kLoopbackOutput);
	MixerPlayer* player = MixerPlayer::RetainInstance();
	ASSERT_TRUE(player->InitializeMixer());
	Mixer& mixer = player->GetMixer();
	ASSERT_EQ(Mixer::kLoopbackOutput, mixer.GetOutput());

	struct Case
	{
			const char* clip;
			double blue;
	};
	const Case cases[] = { { "late-sound.mov", 1.0 }, { "late-pictures.mov", 1.2 } };
	for (const Case& c : cases)
	{
		std::string path = std::string(ORVANE_BUILD_DIR) + "/tests/fixtures/video/Documents/" + c.clip;
		Playback first = PlayClip(mixer, path);
		EXPECT_GT(first.framesOnSoundClock, 40) << c.clip << ": the sound's clock drove the pictures";
		EXPECT_NEAR(c.blue, first.toneAt, 0.01) << c.clip;
		EXPECT_NEAR(c.blue, first.blueAt, 1.0 / 30.0 + 0.001) << c.clip;
		EXPECT_NEAR(first.toneAt, first.blueAt, 1.0 / 30.0 + 0.001) << c.clip;

		// Virtual time: the same pictures on the same frames every time.
		Playback second = PlayClip(mixer, path);
		EXPECT_EQ(first.serials, second.serials) << c.clip;
		EXPECT_EQ(first.blueAt, second.blueAt) << c.clip;
	}
	MixerPlayer::ReleaseInstance();
}
