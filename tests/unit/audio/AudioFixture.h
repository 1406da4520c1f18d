// Sound files written at test time: a sine of a given pitch and length.
#ifndef AudioFixture_H
#define AudioFixture_H

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace AudioFixture
{

enum Kind
{
	kWAV,
	kOgg
};

// Writes seconds of a sine at hertz and amplitude; false when it cannot.
inline bool
WriteSine(const std::string& path, Kind kind, double seconds, int channels = 1,
	int rate = 44100, double hertz = 440.0, double amplitude = 0.8)
{
	SF_INFO info = {};
	info.samplerate = rate;
	info.channels = channels;
	info.format = kWAV == kind ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (!file)
	{
		return false;
	}
	sf_count_t frames = (sf_count_t)(seconds * rate);
	std::vector<float> samples((size_t)frames * channels);
	for (sf_count_t i = 0; i < frames; ++i)
	{
		float value = (float)(amplitude * std::sin(2.0 * M_PI * hertz * i / rate));
		for (int c = 0; c < channels; ++c)
		{
			samples[(size_t)i * channels + c] = value;
		}
	}
	sf_writef_float(file, samples.data(), frames);
	sf_close(file);
	return true;
}

} // namespace AudioFixture

#endif
