/*
 * Checks that a texture made over a bitmap answers from that bitmap's own state and pixels, and
 * how bitmap formats map to texture formats.
 */
#include "Kav_PlatformBitmapTexture.h"

#include "Kav_BufferBitmap.h"

#include <gtest/gtest.h>

using Kav::BufferBitmap;
using Kav::PlatformBitmap;
using Kav::PlatformBitmapTexture;
using Kav::Texture;

namespace
{

TEST(PlatformBitmapTextureTest, AnswersFromTheBitmap)
{
	BufferBitmap bitmap(nullptr, 3, 2, PlatformBitmap::kMask, PlatformBitmap::kUp);
	bitmap.SetMagFilter(1);
	bitmap.SetWrapX(1);
	bitmap.SetWrapY(2);

	PlatformBitmapTexture texture(nullptr, bitmap);
	EXPECT_EQ(3u, texture.GetWidth());
	EXPECT_EQ(2u, texture.GetHeight());
	EXPECT_EQ(Texture::kLuminance, texture.GetFormat());
	EXPECT_EQ(Texture::kNearest, texture.GetFilter());
	EXPECT_EQ(Texture::kRepeat, texture.GetWrapX());
	EXPECT_EQ(Texture::kMirroredRepeat, texture.GetWrapY());
	EXPECT_EQ(6u, texture.GetSizeInBytes());
	EXPECT_EQ(1u, texture.GetByteAlignment());
	EXPECT_EQ(bitmap.GetBits(nullptr), texture.GetData());

	// The texture asks the bitmap each time, so changes made after its construction show through.
	// A wrap value it does not know, such as 9, falls back to clamping.
	bitmap.SetMagFilter(0);
	bitmap.SetWrapX(9);
	EXPECT_EQ(Texture::kLinear, texture.GetFilter());
	EXPECT_EQ(Texture::kClampToEdge, texture.GetWrapX());
}

TEST(PlatformBitmapTextureTest, TextureFormats)
{
	struct
	{
			int bitmap;
			int texture;
	} cases[] = {
		{ PlatformBitmap::kMask, Texture::kLuminance },
		{ PlatformBitmap::kRGB, Texture::kRGB },
		{ PlatformBitmap::kRGBA, Texture::kRGBA },
		{ PlatformBitmap::kARGB, Texture::kARGB },
		{ PlatformBitmap::kPremultipliedRGBA, Texture::kRGBA },
		{ PlatformBitmap::kABGR, Texture::kABGR },
		{ PlatformBitmap::kLuminanceAlpha, 7 },
		{ PlatformBitmap::kUndefined, Texture::kRGBA },
		{ 42, Texture::kRGBA },
	};
	// Premultiplied pixels share kRGBA with straight ones, and the undefined or an unknown format,
	// such as 42, falls back to kRGBA as well.
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.texture, (int)PlatformBitmapTexture::ConvertFormat(c.bitmap)) << c.bitmap;
	}
}

} // namespace
