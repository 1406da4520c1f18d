#include "Kav_SoundDecoder.h"

#include "Kav_File.h"
#include "Kav_RegularFile.h"

#include <sndfile.h>
#include <string.h>

#include <algorithm>

namespace Kav
{

namespace
{

sf_count_t
FileLength(void* user)
{
	FILE* file = static_cast<FILE*>(user);
	long here = Kav_ftell(file);
	Kav_fseek(file, 0, SEEK_END);
	long length = Kav_ftell(file);
	Kav_fseek(file, here, SEEK_SET);
	return length;
}

sf_count_t
FileSeek(sf_count_t offset, int whence, void* user)
{
	FILE* file = static_cast<FILE*>(user);
	if (0 != Kav_fseek(file, (long)offset, whence))
	{
		return -1;
	}
	return Kav_ftell(file);
}

sf_count_t
FileRead(void* buffer, sf_count_t count, void* user)
{
	return (sf_count_t)Kav_fread(buffer, 1, (size_t)count, static_cast<FILE*>(user));
}

sf_count_t
FileWrite(const void*, sf_count_t, void*)
{
	return 0;
}

sf_count_t
FileTell(void* user)
{
	return Kav_ftell(static_cast<FILE*>(user));
}

} // namespace

SoundDecoder::SoundDecoder() :
	fFile(nullptr),
	fSound(nullptr),
	fFileChannels(0),
	fOutChannels(0),
	fFrequency(0),
	fFrames(-1),
	fPosition(0),
	fReached(0),
	fAtEnd(false),
	fScratch(nullptr),
	fScratchFrames(0)
{
}

SoundDecoder*
SoundDecoder::Open(const char* path)
{
	if (!path || !*path)
	{
		return nullptr;
	}
	FILE* file = RegularFile::OpenStream(path);
	if (!file)
	{
		return nullptr;
	}

	static SF_VIRTUAL_IO io = { FileLength, FileSeek, FileRead, FileWrite, FileTell };
	SF_INFO info;
	memset(&info, 0, sizeof(info));
	SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, file);
	if (!sound || info.channels < 1 || info.samplerate < 1)
	{
		if (sound) { sf_close(sound); }
		Kav_fclose(file);
		return nullptr;
	}

	SoundDecoder* decoder = new SoundDecoder();
	decoder->fFile = file;
	decoder->fSound = sound;
	decoder->fFileChannels = info.channels;
	decoder->fOutChannels = info.channels > 1 ? 2 : 1;
	decoder->fFrequency = info.samplerate;
	// Formats that cannot tell their length report a huge or negative count.
	bool known = info.frames >= 0 && info.frames < ((sf_count_t)1 << 40);
	decoder->fFrames = known ? info.frames : -1;
	// Floating-point files are scaled to the full 16-bit range.
	sf_command(sound, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
	return decoder;
}

SoundDecoder::~SoundDecoder()
{
	if (fSound) { sf_close(static_cast<SNDFILE*>(fSound)); }
	if (fFile) { Kav_fclose(fFile); }
	delete[] fScratch;
}

int64_t
SoundDecoder::GetDurationMS() const
{
	if (fFrames < 0)
	{
		return -1;
	}
	return fFrames * 1000 / fFrequency;
}

size_t
SoundDecoder::Read(void* buffer, size_t maxBytes)
{
	SNDFILE* sound = static_cast<SNDFILE*>(fSound);
	sf_count_t frames = (sf_count_t)(maxBytes / GetBytesPerFrame());
	if (frames <= 0 || fAtEnd)
	{
		return 0;
	}

	short* out = static_cast<short*>(buffer);
	sf_count_t got = 0;
	if (fFileChannels == fOutChannels)
	{
		got = sf_readf_short(sound, out, frames);
	}
	else
	{
		if (fScratchFrames < (size_t)frames)
		{
			delete[] fScratch;
			fScratch = new short[(size_t)frames * fFileChannels];
			fScratchFrames = (size_t)frames;
		}
		got = sf_readf_short(sound, fScratch, frames);
		for (sf_count_t i = 0; i < got; ++i)
		{
			out[2 * i] = fScratch[i * fFileChannels];
			out[2 * i + 1] = fScratch[i * fFileChannels + 1];
		}
	}

	if (got < frames)
	{
		fAtEnd = true;
	}
	if (got <= 0)
	{
		return 0;
	}
	fPosition += got;
	fReached = std::max(fReached, fPosition);
	return (size_t)got * GetBytesPerFrame();
}

bool
SoundDecoder::Seek(int64_t ms)
{
	// Clamped, and scaled by whole seconds and the rest apart: a file may
	// claim any rate up to 2^31 Hz, and 2^40 ms times that overflows.
	const int64_t kLongestMS = (int64_t)1 << 40;
	ms = std::min(std::max<int64_t>(ms, 0), kLongestMS);
	sf_count_t frame = (sf_count_t)((ms / 1000) * fFrequency + (ms % 1000) * fFrequency / 1000);
	if (fFrames >= 0 && frame > fFrames)
	{
		frame = fFrames;
	}
	// Asked for a frame past the end of a damaged stream whose length it
	// cannot tell, the library may search for it for ever: only the frames
	// already decoded are sought.
	if (fFrames < 0 && frame > fReached)
	{
		return SkipTo(frame);
	}
	if (sf_seek(static_cast<SNDFILE*>(fSound), frame, SEEK_SET) < 0)
	{
		return false;
	}
	fPosition = frame;
	fAtEnd = false;
	return true;
}

// Decodes from the furthest frame reached up to frame, or to the end of the
// file. However a damaged file decodes, no sound holds more than a second for
// every 8 bytes of its file (below the leanest codec), so the work is bounded
// by the file's size.
bool
SoundDecoder::SkipTo(int64_t frame)
{
	if (fPosition != fReached)
	{
		if (sf_seek(static_cast<SNDFILE*>(fSound), fReached, SEEK_SET) < 0)
		{
			return false;
		}
		fPosition = fReached;
	}
	fAtEnd = false;
	double most = (double)fReached + (double)FileLength(fFile) / 8 * fFrequency;
	frame = (int64_t)std::min((double)frame, most);
	short buffer[4096];
	while (fPosition < frame && !fAtEnd)
	{
		size_t bytes = (size_t)std::min<int64_t>(frame - fPosition, sizeof(buffer) / GetBytesPerFrame()) * GetBytesPerFrame();
		if (Read(buffer, bytes) == 0)
		{
			break;
		}
	}
	return true;
}

} // namespace Kav
