#ifndef Kav_LinuxJPEG_H
#define Kav_LinuxJPEG_H

#include <stddef.h>
#include <stdint.h>

// JPEG files through libjpeg. Damaged or hostile files fail with the reason
// written to message; nothing here throws or aborts.

// The pixel size and the EXIF orientation (1 to 8; 1 when absent or unusable).
bool Kav_ReadJPEGHeader(
	const char* path, uint32_t& width, uint32_t& height, int& exifOrientation,
	char* message, size_t messageSize);

// Red, green, blue, alpha (255) bytes, or one luminance byte per pixel, also
// from print files of four inks (CMYK, YCCK); rows top first, tightly packed, in a malloc'ed block. The decoder shrinks the
// picture by 2, 4 or 8 while it stays at least minWidth x minHeight; width and
// height give the size it has. Files of more than maxPixels are refused. Null
// on failure.
uint8_t* Kav_DecodeJPEG(
	const char* path, bool luminance, uint32_t minWidth, uint32_t minHeight, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize);

// The same from bytes in memory (a camera's MJPEG frame): red, green, blue,
// alpha, full size. A frame without Huffman tables (as cameras send them) is
// read with the standard ones.
uint8_t* Kav_DecodeJPEGMemory(
	const uint8_t* bytes, size_t size, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize);

// Writes four-byte pixels (red, green, blue, ignored), top row first, tightly
// packed; quality 1 to 100.
bool Kav_WriteJPEG(
	const char* path, uint32_t width, uint32_t height, const uint8_t* pixels, int quality,
	char* message, size_t messageSize);

#endif
