#ifndef Kav_MixerData_H
#define Kav_MixerData_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace Kav
{

class SoundDecoder;

// A sound loaded by the Mixer: one output buffer holding all of it
// (predecoded), or an open decoder with the buffers it streams through.
// Only the mixer reads or changes it, under its lock.
class MixerData
{
	public:
		MixerData() = default;
		MixerData(const MixerData&) = delete;
		MixerData& operator=(const MixerData&) = delete;

	public:
		bool fPredecoded = true;
		// 16-bit samples, 1 or 2 channels.
		int fChannels = 0;
		int fFrequency = 0;
		int64_t fDurationMS = -1;

		// Predecoded: the whole sound; the file it is decoded again from when
		// the output moves to another device.
		unsigned fBuffer = 0;
		std::string fPath;

		// Streamed.
		SoundDecoder* fDecoder = nullptr;
		std::vector<unsigned> fBuffers;
		std::vector<unsigned> fFreeBuffers;
		std::vector<char> fBytes;
		int fStartupBuffers = 0;
		int fBuffersPerUpdate = 0;
		// The channel a stream plays on, -1 when idle.
		int fChannel = -1;
};

} // namespace Kav

#endif
