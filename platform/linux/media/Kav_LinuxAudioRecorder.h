#ifndef Kav_LinuxAudioRecorder_H
#define Kav_LinuxAudioRecorder_H

#include "Kav_LinuxRunLoop.h"
#include "Kav_PlatformAudioRecorder.h"

#include <stdio.h>

#include <vector>

namespace Kav
{

// media.newRecording on Linux: OpenAL capture of the default microphone into
// a 16-bit big-endian mono AIFF file. Without a capture device (servers, CI)
// a silent source stands in, timed by the engine's clock, so the file is
// still written; the log says so once a run, and the sound libraries' own
// errors are kept quiet. Captured samples are collected at every run-loop
// pump.
class LinuxAudioRecorder : public PlatformAudioRecorder, public MRunLoopSource
{
	public:
		typedef PlatformAudioRecorder Super;

	public:
		LinuxAudioRecorder(const LuaStateHandle& handle, Kav_Allocator* allocator, const char* filePath);
		virtual ~LinuxAudioRecorder();

	public:
		virtual void Start() override;
		virtual void Stop() override;
		virtual void Pump() override;

	public:
		// Half a second of 16-bit mono, at most 65536 bytes.
		static uint32_t BufferBytesForRate(uint32_t rate);
		bool IsSilentSource() const { return !fDevice; }

	private:
		void OpenCapture(uint32_t samples);
		void Collect();
		void Write(const int16_t* samples, size_t count);
		void CloseCapture();
		void CloseFile();

	private:
		void* fDevice;
		FILE* fFile;
		uint64_t fFrames;
		uint32_t fRecordingRate;
		// Silent source: the clock when samples were last produced, and the
		// part of a sample left over (in samples x 1e9).
		uint64_t fClock;
		uint64_t fClockRemainder;
		std::vector<int16_t> fBuffer;
};

} // namespace Kav

#endif
