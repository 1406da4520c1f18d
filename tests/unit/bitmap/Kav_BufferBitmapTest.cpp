/*
 * Checks bitmaps held in memory: the sizes their format implies, the rotation that makes them
 * upright, hit tests on masks, and in-place changes to alpha and pixel order. The tests write
 * known bytes through GetBits, call one operation, and compare the same buffer afterwards.
 */
#include "Kav_BufferBitmap.h"

#include <gtest/gtest.h>

#include <string.h>

using Kav::BufferBitmap;
using Kav::PlatformBitmap;

namespace
{

TEST(PlatformBitmapTest, SizesFollowTheFormat)
{
	BufferBitmap rgba(nullptr, 1, 1, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	EXPECT_EQ(4u, rgba.NumBytes());
	EXPECT_EQ(4u, rgba.GetByteAlignment());

	// An undefined format has no pixel size, so there are 0 bytes and no buffer.
	BufferBitmap undefined(nullptr, 3, 3, PlatformBitmap::kUndefined, PlatformBitmap::kUp);
	EXPECT_EQ(0u, undefined.NumBytes());
	EXPECT_EQ(nullptr, undefined.GetBits(nullptr));

	// Rows of one-byte pixels are packed: an odd width is not 4-byte aligned.
	BufferBitmap mask(nullptr, 3, 2, PlatformBitmap::kMask, PlatformBitmap::kUp);
	EXPECT_EQ(6u, mask.NumBytes());
	EXPECT_EQ(1u, mask.GetByteAlignment());
}

TEST(PlatformBitmapTest, CalculateRotation)
{
	struct
	{
			PlatformBitmap::Orientation from;
			int degrees;
	} cases[] = {
		{ PlatformBitmap::kUp, 0 },
		{ PlatformBitmap::kLeft, -90 },
		{ PlatformBitmap::kDown, -180 },
		{ PlatformBitmap::kRight, 90 },
		{ PlatformBitmap::kUnknown, 90 },
	};
	for (const auto& c : cases)
	{
		// The degrees are signed, and an unknown orientation turns by 90 just as kRight does.
		EXPECT_EQ(c.degrees, PlatformBitmap::CalculateRotation(c.from, PlatformBitmap::kUp)) << c.from;
	}
	EXPECT_EQ(180, PlatformBitmap::CalculateRotation(PlatformBitmap::kUp, PlatformBitmap::kDown));
}

TEST(PlatformBitmapTest, SidewaysBitmapsReportTheirUprightSize)
{
	BufferBitmap bitmap(nullptr, 4, 2, PlatformBitmap::kRGBA, PlatformBitmap::kLeft);
	// Turned sideways, 4 x 2 becomes 2 x 4. Setting kUprightBits below declares the bits already
	// upright, so no rotation remains.
	EXPECT_EQ(2u, bitmap.UprightWidth());
	EXPECT_EQ(4u, bitmap.UprightHeight());
	EXPECT_EQ(-90, bitmap.DegreesToUprightBits());

	bitmap.SetProperty(PlatformBitmap::kUprightBits, true);
	EXPECT_EQ(0, bitmap.DegreesToUprightBits());
	bitmap.SetProperty(PlatformBitmap::kUprightBits, false);
	EXPECT_FALSE(bitmap.IsProperty(PlatformBitmap::kUprightBits));
}

TEST(PlatformBitmapTest, HitTestReadsMaskPixelsOnly)
{
	BufferBitmap mask(nullptr, 3, 2, PlatformBitmap::kMask, PlatformBitmap::kUp);
	uint8_t* bits = static_cast<uint8_t*>(mask.GetBits(nullptr));
	// The index is x + y * width, so byte 4 is pixel (1, 1). The other pixels are expected to
	// start at zero.
	bits[1 + 1 * 3] = 7;

	EXPECT_FALSE(mask.HitTest(nullptr, 0, 0, 0));
	EXPECT_TRUE(mask.HitTest(nullptr, 1, 1, 0));
	// A pixel hits only when it is above the threshold: 7 passes 0 but not 7. Coordinates outside
	// the 3 x 2 mask miss.
	EXPECT_FALSE(mask.HitTest(nullptr, 1, 1, 7));
	EXPECT_FALSE(mask.HitTest(nullptr, 3, 0, 0));
	EXPECT_FALSE(mask.HitTest(nullptr, -1, 0, 0));

	BufferBitmap rgba(nullptr, 1, 1, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	memset(rgba.GetBits(nullptr), 255, 4);
	EXPECT_FALSE(rgba.HitTest(nullptr, 0, 0, 0));
}

TEST(BufferBitmapTest, UndoPremultipliedAlpha)
{
	BufferBitmap bitmap(nullptr, 2, 1, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	uint8_t* bits = static_cast<uint8_t*>(bitmap.GetBits(nullptr));
	const uint8_t pixels[8] = { 64, 32, 0, 128, 9, 8, 7, 0 };
	memcpy(bits, pixels, sizeof(pixels));

	bitmap.UndoPremultipliedAlpha();
	// Each color becomes color * 255 / alpha, rounded down: 64 gives 127 and 32 gives 63. The
	// second pixel has alpha 0, which can't be divided by, and stays as it is.
	const uint8_t expected[8] = { 127, 63, 0, 128, 9, 8, 7, 0 };
	EXPECT_EQ(0, memcmp(expected, bits, sizeof(expected)));
}

TEST(BufferBitmapTest, FlipSwapsWholePixels)
{
	BufferBitmap bitmap(nullptr, 3, 2, PlatformBitmap::kRGB, PlatformBitmap::kUp);
	uint8_t* bits = static_cast<uint8_t*>(bitmap.GetBits(nullptr));
	for (int i = 0; i < 18; ++i) { bits[i] = (uint8_t)i; }

	bitmap.Flip(true, false);
	const uint8_t horizontal[18] = { 6, 7, 8, 3, 4, 5, 0, 1, 2, 15, 16, 17, 12, 13, 14, 9, 10, 11 };
	EXPECT_EQ(0, memcmp(horizontal, bits, sizeof(horizontal)));

	// Works on the already mirrored buffer: the horizontal flip undoes the first one, which leaves
	// the original rows swapped.
	bitmap.Flip(true, true);
	const uint8_t vertical[18] = { 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1, 2, 3, 4, 5, 6, 7, 8 };
	EXPECT_EQ(0, memcmp(vertical, bits, sizeof(vertical)));
}

} // namespace
