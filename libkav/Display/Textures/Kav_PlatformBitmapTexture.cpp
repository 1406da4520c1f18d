/*
 * Answers the renderer's questions about a texture by forwarding them to the bitmap and
 * translating its format, filter and wrap values. Nothing is cached, so each call reflects the
 * bitmap's current state. GetData may make the bitmap decode its pixels and ReleaseData frees
 * them, so a pointer from GetData must not be used after ReleaseData.
 */
#include "Kav_PlatformBitmapTexture.h"

#include "Kav_PlatformBitmap.h"
#include "Kav_RenderTypes.h"

namespace Kav
{

namespace
{

// Bitmaps hold the render-types encodings in plain bytes; unknown values get
// the defaults.
RenderTypes::_TextureFilter
FilterForByte(uint8_t value)
{
	return value == RenderTypes::kNearestTextureFilter
		? RenderTypes::kNearestTextureFilter
		: RenderTypes::kLinearTextureFilter;
}

RenderTypes::_TextureWrap
WrapForByte(uint8_t value)
{
	// Values 0 to 2 are valid wraps and pass through; 3 or more would be no enumerator, so it
	// becomes clampToEdge.
	return value <= RenderTypes::kMirroredRepeatWrap
		? static_cast<RenderTypes::_TextureWrap>(value)
		: RenderTypes::kClampToEdgeWrap;
}

} // namespace

PlatformBitmapTexture::PlatformBitmapTexture(Kav_Allocator* allocator, PlatformBitmap& bitmap) :
	Texture(allocator),
	fBitmap(bitmap)
{
}

uint32_t
PlatformBitmapTexture::GetWidth() const
{
	return fBitmap.Width();
}

uint32_t
PlatformBitmapTexture::GetHeight() const
{
	return fBitmap.Height();
}

Texture::_Format
PlatformBitmapTexture::ConvertFormat(int bitmapFormat)
{
	switch (bitmapFormat)
	{
		case PlatformBitmap::kMask:
			return kLuminance;
		case PlatformBitmap::kRGB:
			return kRGB;
		case PlatformBitmap::kARGB:
			return kARGB;
		case PlatformBitmap::kABGR:
			return kABGR;
		case PlatformBitmap::kLuminanceAlpha:
			return static_cast<_Format>(PlatformBitmap::kLuminanceAlpha);
		// Both RGBA kinds end here, since they share one byte order; premultiplication is not
		// carried in the texture format.
		default:
			return kRGBA;
	}
}

Texture::_Format
PlatformBitmapTexture::GetFormat() const
{
	return ConvertFormat(fBitmap.GetFormat());
}

Texture::_Filter
PlatformBitmapTexture::GetFilter() const
{
	return RenderTypes::Convert(FilterForByte(fBitmap.GetMagFilter()));
}

Texture::_Wrap
PlatformBitmapTexture::GetWrapX() const
{
	return RenderTypes::Convert(WrapForByte(fBitmap.GetWrapX()));
}

Texture::_Wrap
PlatformBitmapTexture::GetWrapY() const
{
	return RenderTypes::Convert(WrapForByte(fBitmap.GetWrapY()));
}

uint32_t
PlatformBitmapTexture::GetSizeInBytes() const
{
	return (uint32_t)fBitmap.NumBytes();
}

uint32_t
PlatformBitmapTexture::GetByteAlignment() const
{
	return fBitmap.GetByteAlignment();
}

const unsigned char*
PlatformBitmapTexture::GetData() const
{
	// Null when decoding failed, so the caller must check before reading.
	return static_cast<const unsigned char*>(fBitmap.GetBits(GetAllocator()));
}

void
PlatformBitmapTexture::ReleaseData()
{
	fBitmap.FreeBits();
}

} // namespace Kav
