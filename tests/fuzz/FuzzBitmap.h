// PNG and JPEG decoding through the platform bitmap, as images are loaded:
// the header read at construction, then the pixels, colour and as a mask.
#ifndef FuzzBitmap_H
#define FuzzBitmap_H

#include "FuzzSupport.h"

#include "Kav_LinuxFileBitmap.h"

inline int
DecodeThroughPlatformBitmap(const char* extension, const uint8_t* data, size_t size)
{
	const std::string& path = FuzzInputPath(extension);
	if (!WriteFuzzInput(path, data, size)) { return 0; }

	Kav::LinuxFileBitmap::Limits limits;
	limits.maxTextureSize = 2048;
	limits.screenWidth = 320;
	limits.screenHeight = 480;
	for (bool isMask : { false, true })
	{
		Kav::LinuxFileBitmap bitmap(path.c_str(), isMask, limits);
		bitmap.SetProperty(Kav::PlatformBitmap::kUprightBits, true);
		const uint8_t* bits = (const uint8_t*)bitmap.GetBits(nullptr);
		if (bits)
		{
			// Every byte the bitmap reports must be there.
			size_t bytes = (size_t)bitmap.Width() * bitmap.Height() * (isMask ? 1 : 4);
			static volatile uint8_t sSum;
			for (size_t i = 0; i < bytes; i += 61) { sSum = sSum + bits[i]; }
			if (bytes) { sSum = sSum + bits[bytes - 1]; }
		}
	}
	return 0;
}

#endif
