// The mixer benchmark: 32 channels loop a 44.1 kHz stereo sound while the
// mixer's thread renders its silent loopback output in real time; prints the
// CPU that thread used as a share of one core over the run, and the ratio of
// its CPU to the reference: a thread rendering the same 32 looping sources
// with plain OpenAL calls on a loopback device, 10 ms at a time in real time,
// for as long.
//
//   orvane-bench-audio [seconds]     (default 10)
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Kav_Mixer.h"
#include "Kav_OpenALLoopbackOutput.h"

#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{

const int kChannels = 32;
const int kRate = 44100;

double
ThreadCPUSeconds()
{
	timespec spent;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
	return spent.tv_sec + spent.tv_nsec / 1e9;
}

// One second of a stereo chord, written where the mixer can load it.
std::vector<short>
MakeSound(const std::string& path)
{
	std::vector<short> samples(kRate * 2);
	for (int i = 0; i < kRate; ++i)
	{
		double t = (double)i / kRate;
		samples[2 * i] = (short)(8000 * std::sin(2 * M_PI * 440 * t));
		samples[2 * i + 1] = (short)(8000 * std::sin(2 * M_PI * 554.37 * t));
	}
	SF_INFO info = {};
	info.samplerate = kRate;
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (file)
	{
		sf_writef_short(file, samples.data(), kRate);
		sf_close(file);
	}
	return samples;
}

// CPU seconds a thread spends rendering seconds of 32 looping sources with
// plain OpenAL, paced like the mixer's thread.
double
Reference(const std::vector<short>& samples, double seconds)
{
	ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
	ALCint attributes[] = { ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
		ALC_FREQUENCY, kRate, 0 };
	ALCcontext* context = alcCreateContext(device, attributes);
	alcMakeContextCurrent(context);
	ALuint buffer;
	alGenBuffers(1, &buffer);
	alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), (ALsizei)(samples.size() * sizeof(short)), kRate);
	ALuint sources[kChannels];
	alGenSources(kChannels, sources);
	for (ALuint source : sources)
	{
		alSourcei(source, AL_BUFFER, buffer);
		alSourcei(source, AL_LOOPING, AL_TRUE);
		alSourcePlay(source);
	}

	double spent = 0.0;
	std::thread renderer([&]
		{
		const int slice = kRate / 100;
		std::vector<float> out(slice * 2);
		double start = ThreadCPUSeconds();
		for (int rendered = 0; rendered < seconds * kRate; rendered += slice)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
			alcRenderSamplesSOFT(device, out.data(), slice);
		}
		spent = ThreadCPUSeconds() - start; });
	renderer.join();

	alDeleteSources(kChannels, sources);
	alDeleteBuffers(1, &buffer);
	alcMakeContextCurrent(nullptr);
	alcDestroyContext(context);
	alcCloseDevice(device);
	return spent;
}

} // namespace

int
main(int argc, char** argv)
{
	double seconds = argc > 1 ? atof(argv[1]) : 10.0;
	if (!(seconds > 0.0))
	{
		fprintf(stderr, "usage: orvane-bench-audio [seconds]\n");
		return 2;
	}

	char dir[] = "/tmp/orvane-bench-audio-XXXXXX";
	if (!mkdtemp(dir))
	{
		return 1;
	}
	std::string path = std::string(dir) + "/chord.wav";
	std::vector<short> samples = MakeSound(path);

	double reference = Reference(samples, seconds);

	Kav::Mixer mixer;
	if (!mixer.Init(kRate, kChannels, std::unique_ptr<Kav::MMixerOutput>(new Kav::OpenALLoopbackOutput(true))))
	{
		fprintf(stderr, "orvane-bench-audio: no OpenAL loopback device\n");
		return 1;
	}
	Kav::MixerData* data = mixer.LoadSample(path.c_str(), 32768, true, 0, 0, 0);
	for (int i = 0; i < kChannels; ++i)
	{
		mixer.PlayChannelTimed(i, data, -1, -1);
	}
	double before = mixer.GetThreadCPUSeconds();
	auto start = std::chrono::steady_clock::now();
	std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
	double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	double used = mixer.GetThreadCPUSeconds() - before;
	int playing = mixer.IsPlayingChannel(-1);
	mixer.Quit();
	unlink(path.c_str());
	rmdir(dir);

	printf("mixer: %d channels looping %.1f s: mixer-thread cpu-ms=%.1f share=%.2f%% of one core; "
		   "reference cpu-ms=%.1f ratio=%.2f\n",
		playing, wall, used * 1000, 100 * used / wall, reference * 1000, reference > 0 ? used / reference : 0.0);
	return 0;
}
