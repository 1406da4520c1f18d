// PNG files through the platform bitmap.
#include "FuzzBitmap.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return DecodeThroughPlatformBitmap(".png", data, size);
}
