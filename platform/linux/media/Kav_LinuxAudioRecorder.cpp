/*
 * Start writes a header for zero frames, opens the capture and joins the run loop. Each pump then
 * moves samples from the device, or silence measured by the clock, through Write into the file.
 * Stop collects what is left, leaves the loop and closes the file, which rewrites the header with
 * the final frame count. Without a file path the frames are still counted but go nowhere.
 */
#include "Kav_LinuxAudioRecorder.h"

#include "Kav_Log.h"
#include "Kav_PlatformAudioSessionManager.h"
#include "Kav_LuaLog.h"
#include "Kav_QuietSoundLibraries.h"
#include "Kav_Time.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

// The header's 54 bytes are 12 for FORM and its type, 26 for COMM, and 16 for the SSND head with
// its two zero fields.
enum
{
	kMaxBufferBytes = 65536,
	kNumBuffers = 3,
	kHeaderBytes = 54
};

// AIFF stores the high byte first, whatever the machine's own order: 0x1234 becomes 12 34.
void
PutU16(uint8_t* p, uint32_t v)
{
	p[0] = (uint8_t)(v >> 8);
	p[1] = (uint8_t)v;
}

void
PutU32(uint8_t* p, uint32_t v)
{
	p[0] = (uint8_t)(v >> 24);
	p[1] = (uint8_t)(v >> 16);
	p[2] = (uint8_t)(v >> 8);
	p[3] = (uint8_t)v;
}

// The sample rate as the 80-bit extended float of an AIFF COMM chunk.
void
PutExtended(uint8_t* p, double value)
{
	memset(p, 0, 10);
	if (value <= 0.0) { return; }
	int exponent = 0;
	// frexp gives a mantissa from 0.5 up to 1, so scaling by 2^64 sets the top bit, which this
	// format stores explicitly. For 44100 the exponent is 16, stored as 15 + 16383 = 16398.
	double mantissa = frexp(value, &exponent);
	uint64_t bits = (uint64_t)ldexp(mantissa, 64);
	PutU16(p, (uint32_t)(exponent - 1 + 16383));
	PutU32(p + 2, (uint32_t)(bits >> 32));
	PutU32(p + 6, (uint32_t)bits);
}

// FORM, COMM and the SSND chunk's head for that many frames.
void
WriteHeader(FILE* file, uint64_t frames, uint32_t rate)
{
	uint8_t header[kHeaderBytes];
	uint32_t dataBytes = (uint32_t)(frames * 2);
	memcpy(header, "FORM", 4);
	// A chunk size leaves out its own 8-byte head: 100 frames are 200 data bytes, giving 246 here
	// and 208 for SSND.
	PutU32(header + 4, kHeaderBytes - 8 + dataBytes);
	memcpy(header + 8, "AIFFCOMM", 8);
	PutU32(header + 16, 18);
	PutU16(header + 20, 1);
	PutU32(header + 22, (uint32_t)frames);
	PutU16(header + 26, 16);
	PutExtended(header + 28, rate);
	memcpy(header + 38, "SSND", 4);
	PutU32(header + 42, 8 + dataBytes);
	PutU32(header + 46, 0);
	PutU32(header + 50, 0);
	// Leaves the position just past the header, so the samples after the first call follow it; the
	// call at closing overwrites the same 54 bytes.
	fseek(file, 0, SEEK_SET);
	fwrite(header, 1, sizeof(header), file);
}

} // namespace

LinuxAudioRecorder::LinuxAudioRecorder(const LuaStateHandle& handle, Kav_Allocator* allocator, const char* filePath) :
	Super(handle, allocator, filePath),
	fDevice(nullptr),
	fFile(nullptr),
	fFrames(0),
	fRecordingRate(0),
	fClock(0),
	fClockRemainder(0)
{
}

LinuxAudioRecorder::~LinuxAudioRecorder()
{
	// The run loop must not keep a pointer to a destroyed source. Samples not yet collected are
	// dropped here, unlike in Stop.
	if (IsRecording()) { LinuxRunLoop::Main().RemoveSource(this); }
	CloseCapture();
	CloseFile();
}

uint32_t
LinuxAudioRecorder::BufferBytesForRate(uint32_t rate)
{
	// Two bytes a sample for half a second comes to the rate itself: 44100 Hz gives 44100 bytes,
	// while 96000 Hz is cut to 65536.
	uint64_t bytes = (uint64_t)(2.0 * rate * 0.5);
	return bytes > kMaxBufferBytes ? (uint32_t)kMaxBufferBytes : (uint32_t)bytes;
}

void
LinuxAudioRecorder::Start()
{
	if (IsRecording()) { return; }
	// A restart must not keep the previous capture open.
	CloseCapture();
	CloseFile();

	// Read once, so that the capture, the silent source and both headers use the same rate
	// throughout a recording.
	fRecordingRate = GetSampleRate();
	if (!fFilePath.IsEmpty())
	{
		fFile = fopen(fFilePath.GetString(), "wb");
		if (!fFile)
		{
			OrvaneLuaError(GetLuaState(), "could not create the recording '%s'", fFilePath.GetString());
			return;
		}
		WriteHeader(fFile, 0, fRecordingRate);
	}
	// The session takes a category that records until the recording ends.
	PlatformAudioSessionManager::SharedInstance()->SetImplicitRecordingModeIfNecessary();

	uint32_t bufferSamples = BufferBytesForRate(fRecordingRate) / 2;
	if (fRecordingRate > 0 && bufferSamples > 0)
	{
		// Room for three buffers, 66150 samples or 1.5 seconds at 44100 Hz; samples can be lost if
		// pumps are further apart than that.
		OpenCapture(bufferSamples * kNumBuffers);
	}
	// At least one sample, since the loops in Collect would never advance with an empty buffer.
	fBuffer.assign(bufferSamples > 0 ? bufferSamples : 1, 0);
	fFrames = 0;
	fClock = Kav_GetAbsoluteTime();
	fClockRemainder = 0;
	SetRecording(true);
	LinuxRunLoop::Main().AddSource(this);
}

// Without a capture device the silent source records: said once a run, as
// the player says that sound is silent.
void
LinuxAudioRecorder::OpenCapture(uint32_t samples)
{
	{
		QuietSoundLibraries quiet;
		fDevice = alcCaptureOpenDevice(nullptr, fRecordingRate, AL_FORMAT_MONO16, (ALCsizei)samples);
	}
	if (fDevice)
	{
		alcCaptureStart(static_cast<ALCdevice*>(fDevice));
		return;
	}
	static bool sDidReportSilence = false;
	if (!sDidReportSilence)
	{
		Kav_Log("no capture device: the recording is silent");
		sDidReportSilence = true;
	}
}

void
LinuxAudioRecorder::Stop()
{
	if (!IsRecording()) { return; }
	// Must come before CloseCapture, or the samples still waiting in the device would be lost.
	Collect();
	LinuxRunLoop::Main().RemoveSource(this);
	CloseCapture();
	CloseFile();
	SetRecording(false);
	PlatformAudioSessionManager::SharedInstance()->RestoreAudioSessionCategoryIfNecessary();
}

void
LinuxAudioRecorder::Pump()
{
	if (IsRecording()) { Collect(); }
}

void
LinuxAudioRecorder::Collect()
{
	if (fDevice)
	{
		ALCdevice* device = static_cast<ALCdevice*>(fDevice);
		for (;;)
		{
			ALCint available = 0;
			alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
			if (available <= 0) { break; }
			ALCsizei count = available < (ALCint)fBuffer.size() ? available : (ALCsizei)fBuffer.size();
			alcCaptureSamples(device, fBuffer.data(), count);
			Write(fBuffer.data(), (size_t)count);
		}
		return;
	}

	// The silent source makes as many samples as the clock has advanced.
	uint64_t now = Kav_GetAbsoluteTime();
	uint64_t elapsed = now > fClock ? now - fClock : 0;
	fClock = now;
	// The remainder carries part samples over, so rounding does not add up. At 44100 Hz, 16 ms is
	// 705.6 samples: the first pump writes 705 and keeps 0.6, the next has 706.2 and writes 706.
	uint64_t scaled = elapsed * fRecordingRate + fClockRemainder;
	fClockRemainder = scaled % 1000000000ull;
	uint64_t count = scaled / 1000000000ull;
	memset(fBuffer.data(), 0, fBuffer.size() * sizeof(int16_t));
	while (count > 0)
	{
		size_t chunk = count < fBuffer.size() ? (size_t)count : fBuffer.size();
		Write(fBuffer.data(), chunk);
		count -= chunk;
	}
}

void
LinuxAudioRecorder::Write(const int16_t* samples, size_t count)
{
	fFrames += count;
	if (!fFile) { return; }
	uint8_t bytes[2 * 1024];
	// Converted in pieces that fit the stack buffer: 3000 samples go out as 1024, 1024 and 952.
	for (size_t done = 0; done < count;)
	{
		size_t chunk = count - done < 1024 ? count - done : 1024;
		for (size_t i = 0; i < chunk; ++i) { PutU16(bytes + 2 * i, (uint16_t)samples[done + i]); }
		fwrite(bytes, 2, chunk, fFile);
		done += chunk;
	}
}

void
LinuxAudioRecorder::CloseCapture()
{
	if (!fDevice) { return; }
	ALCdevice* device = static_cast<ALCdevice*>(fDevice);
	alcCaptureStop(device);
	alcCaptureCloseDevice(device);
	fDevice = nullptr;
}

void
LinuxAudioRecorder::CloseFile()
{
	if (!fFile) { return; }
	// Needs the frame count and rate of the recording being closed, which is why Start closes the
	// file before it resets them.
	WriteHeader(fFile, fFrames, fRecordingRate);
	fclose(fFile);
	fFile = nullptr;
}

} // namespace Kav
