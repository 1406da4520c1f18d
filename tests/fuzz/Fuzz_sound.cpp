// Sound files through the decoder the mixer streams with (its own file I/O
// under libsndfile), whatever the format the bytes claim: open, read to the
// end, seek about and read again.
#include "FuzzSupport.h"
#include "Kav_SoundDecoder.h"

#include <stdint.h>

namespace
{

// Enough to walk any small input to its end; a header claiming hours of
// sound is not decoded whole.
const size_t kMostBytes = 4 << 20;

size_t
ReadSome(Kav::SoundDecoder& decoder, size_t limit)
{
	static short buffer[4096];
	size_t total = 0;
	while (total < limit)
	{
		size_t got = decoder.Read(buffer, sizeof(buffer));
		if (got == 0) { break; }
		if (got > sizeof(buffer) || got % decoder.GetBytesPerFrame() != 0) { __builtin_trap(); }
		total += got;
	}
	return total;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& path = FuzzInputPath(".snd");
	if (!WriteFuzzInput(path, data, size)) { return 0; }

	Kav::SoundDecoder* decoder = Kav::SoundDecoder::Open(path.c_str());
	if (!decoder) { return 0; }
	int channels = decoder->GetChannels();
	if (channels < 1 || channels > 2 || decoder->GetFrequency() < 1) { __builtin_trap(); }

	ReadSome(*decoder, kMostBytes);
	int64_t duration = decoder->GetDurationMS();
	for (int64_t ms : { duration / 2, duration, duration + 1000, (int64_t)-5, INT64_MAX })
	{
		if (decoder->Seek(ms)) { ReadSome(*decoder, 64 * 1024); }
	}
	if (decoder->Rewind()) { ReadSome(*decoder, 64 * 1024); }
	delete decoder;
	return 0;
}
