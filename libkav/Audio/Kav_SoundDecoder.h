#ifndef Kav_SoundDecoder_H
#define Kav_SoundDecoder_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace Kav
{

// Decodes a sound file (WAV, AIFF, CAF, FLAC, Ogg/Vorbis, MP3) into signed
// 16-bit interleaved PCM of one or two channels; files with more channels
// give their first two. The file is read through the decoder's own I/O, so a
// stream never holds more than its next buffer in memory.
class SoundDecoder
{
	public:
		// Null when the file cannot be opened or is not a sound it knows.
		static SoundDecoder* Open(const char* path);
		~SoundDecoder();

		SoundDecoder(const SoundDecoder&) = delete;
		SoundDecoder& operator=(const SoundDecoder&) = delete;

	public:
		int GetChannels() const { return fOutChannels; }
		int GetFrequency() const { return fFrequency; }
		// Frames in the file; -1 when the format cannot tell.
		int64_t GetFrames() const { return fFrames; }
		// Milliseconds in the file; -1 when unknown.
		int64_t GetDurationMS() const;
		int GetBytesPerFrame() const { return 2 * fOutChannels; }

		// Decodes up to maxBytes (rounded down to whole frames) into buffer;
		// returns the bytes written, 0 at the end of the file or on error.
		size_t Read(void* buffer, size_t maxBytes);
		// Moves to a position in milliseconds (clamped to the file); false
		// when the file cannot seek. In a file that cannot tell its length a
		// position past the furthest one decoded is reached by decoding up to
		// it (or to the end).
		bool Seek(int64_t ms);
		bool Rewind() { return Seek(0); }
		bool IsAtEnd() const { return fAtEnd; }

	private:
		SoundDecoder();
		bool SkipTo(int64_t frame);

	private:
		FILE* fFile;
		void* fSound;
		int fFileChannels;
		int fOutChannels;
		int fFrequency;
		int64_t fFrames;
		// The frame the next read decodes, and the furthest one decoded.
		int64_t fPosition;
		int64_t fReached;
		bool fAtEnd;
		// Whole frames of the file when it has more channels than we keep.
		short* fScratch;
		size_t fScratchFrames;
};

} // namespace Kav

#endif
