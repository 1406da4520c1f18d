#ifndef Kav_LinuxPNGDecoder_H
#define Kav_LinuxPNGDecoder_H

#include <stddef.h>
#include <stdint.h>

// Reading PNG files through libpng's simplified interface, which keeps its
// error jumps inside the library. Failures write the reason to message.

bool Kav_ReadPNGHeader(const char* path, uint32_t& width, uint32_t& height, char* message, size_t messageSize);

// Red, green, blue, alpha bytes (straight alpha), or gray and alpha bytes,
// 16-bit samples scaled to 8 bits; rows top first, tightly packed, in a malloc'ed block. Files of more than
// maxPixels are refused. Null on failure.
uint8_t* Kav_DecodePNG(
	const char* path, bool grayAlpha, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize);

#endif
