/*
 * Owns a pixel block that is allocated with the bitmap and freed with it, so GetBits keeps
 * returning the same pointer and FreeBits has nothing to do. The pointer is null when the size is
 * zero or the allocation fails, which the in-place edits check before they touch pixels.
 */
#include "Kav_BufferBitmap.h"

#include <stdlib.h>
#include <string.h>
#include <algorithm>

namespace Kav
{

BufferBitmap::BufferBitmap(Kav_Allocator* allocator, uint32_t width, uint32_t height, Format format, Orientation orientation) :
	fBits(nullptr),
	fWidth(width),
	fHeight(height),
	fProperties(0),
	fFormat(format),
	fOrientation(orientation)
{
	size_t size = NumBytes();
	if (size > 0)
	{
		fBits = static_cast<uint8_t*>(calloc(size, 1));
	}
}

BufferBitmap::~BufferBitmap()
{
	free(fBits);
}

void*
BufferBitmap::GetBits(Kav_Allocator* context)
{
	return fBits;
}

void
BufferBitmap::FreeBits()
{
}

bool
BufferBitmap::IsSideways() const
{
	// A quarter turn either way swaps the upright sizes: a sideways bitmap of 100 by 50 is 50 by
	// 100 upright.
	int degrees = CalculateRotation(fOrientation, kUp);
	return degrees == 90 || degrees == -90;
}

uint32_t
BufferBitmap::UprightWidth() const
{
	return IsSideways() ? fHeight : fWidth;
}

uint32_t
BufferBitmap::UprightHeight() const
{
	return IsSideways() ? fWidth : fHeight;
}

bool
BufferBitmap::IsProperty(PropertyMask mask) const
{
	return (fProperties & mask) != 0;
}

void
BufferBitmap::SetProperty(PropertyMask mask, bool newValue)
{
	fProperties = newValue ? (fProperties | mask) : (fProperties & ~mask);
}

void
BufferBitmap::UndoPremultipliedAlpha()
{
	if (!fBits || BytesPerPixel(fFormat) != 4) { return; }

	size_t count = (size_t)fWidth * fHeight;
	for (uint8_t* pixel = fBits; count > 0; --count, pixel += 4)
	{
		uint8_t alpha = pixel[3];
		// Zero alpha would mean dividing by zero, so the pixel stays as it is.
		if (alpha == 0) { continue; }

		float scale = 255.0f / alpha;
		for (int channel = 0; channel < 3; ++channel)
		{
			float value = scale * pixel[channel];
			// With alpha 128 and channel 64 the scale is about 1.99 and the value 127.5, stored as
			// 127. A channel larger than its alpha would pass 255, so it is clamped.
			pixel[channel] = value >= 255.0f ? 255 : (uint8_t)value;
		}
	}
}

void
BufferBitmap::Flip(bool horizontal, bool vertical)
{
	size_t pixelBytes = BytesPerPixel(fFormat);
	if (!fBits || pixelBytes == 0) { return; }

	size_t rowBytes = pixelBytes * fWidth;
	if (horizontal)
	{
		for (uint32_t y = 0; y < fHeight; ++y)
		{
			uint8_t* row = fBits + y * rowBytes;
			// The indices move inwards until they meet: width 5 swaps 0 with 4 and 1 with 3, and
			// leaves pixel 2 alone.
			for (uint32_t left = 0, right = fWidth - 1; left < right; ++left, --right)
			{
				std::swap_ranges(row + left * pixelBytes, row + (left + 1) * pixelBytes, row + right * pixelBytes);
			}
		}
	}
	if (vertical && fHeight > 1)
	{
		for (uint32_t top = 0, bottom = fHeight - 1; top < bottom; ++top, --bottom)
		{
			std::swap_ranges(fBits + top * rowBytes, fBits + (top + 1) * rowBytes, fBits + bottom * rowBytes);
		}
	}
}

} // namespace Kav
