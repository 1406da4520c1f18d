// JPEG files (with EXIF orientations) through the platform bitmap.
#include "FuzzBitmap.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return DecodeThroughPlatformBitmap(".jpg", data, size);
}
