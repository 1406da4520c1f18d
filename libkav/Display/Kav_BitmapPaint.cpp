/*
 * Turns text into a paint that can be tinted. NewTextBitmap has the platform draw the text as a
 * mask, NewCoverageTexture widens each mask byte to a four-byte pixel, and the texture then passes
 * into a shared resource that the new paint holds. The mask is needed only during this conversion
 * and is freed on every way out.
 */
#include "Kav_BitmapPaint.h"

#include "Kav_Display.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Runtime.h"
#include "Kav_TextureResourceBitmap.h"

#include "Kav_TextureBitmap.h"

#include <memory>

namespace Kav
{

// The default shader multiplies the texel by the vertex colour, so a coverage
// value c becomes the premultiplied white (c, c, c, c).
static TextureBitmap*
NewCoverageTexture(Kav_Allocator* allocator, PlatformBitmap& bitmap)
{
	uint32_t width = bitmap.Width();
	uint32_t height = bitmap.Height();
	const unsigned char* coverage = static_cast<const unsigned char*>(bitmap.GetBits(allocator));
	if (! coverage || 0 == width || 0 == height)
	{
		return nullptr;
	}
	TextureBitmap* texture = new TextureBitmap(allocator, width, height, Texture::kRGBA, Texture::kLinear);
	unsigned char* out = texture->WriteAccess();
	// Widened before multiplying, so that a large bitmap's pixel count is not cut to 32 bits.
	size_t count = (size_t)width * height;
	for (size_t i = 0; i < count; ++i)
	{
		unsigned char c = coverage[i];
		// Coverage 128 gives (128, 128, 128, 128); tinted with opaque red it draws as (128, 0, 0,
		// 128), a half-covered red pixel.
		out[4 * i] = c;
		out[4 * i + 1] = c;
		out[4 * i + 2] = c;
		out[4 * i + 3] = c;
	}
	bitmap.FreeBits();
	return texture;
}

BitmapPaint*
BitmapPaint::NewTextBitmap(
	Display& display, const char* text, const PlatformFont& font,
	float width, float height, const char* alignment, float& baselineOffset)
{
	const MPlatform& platform = display.GetRuntime().GetPlatform();
	// The cast drops fractions, so a side of 0.5 reaches the platform as 0, the natural size.
	std::unique_ptr<PlatformBitmap> bitmap(platform.CreateTextBitmap(
		text, &font, (int)width, (int)height, alignment, baselineOffset));
	if (! bitmap || bitmap->GetFormat() != PlatformBitmap::kMask)
	{
		return nullptr;
	}
	TextureBitmap* texture = NewCoverageTexture(display.GetAllocator(), *bitmap);
	if (! texture)
	{
		return nullptr;
	}
	SharedPtr<TextureResource> resource(new TextureResourceBitmap(texture));
	return new BitmapPaint(resource, bitmap->Width(), bitmap->Height());
}

BitmapPaint::BitmapPaint(const SharedPtr<TextureResource>& texture, uint32_t width, uint32_t height)
:	Paint(texture),
	fWidth(width),
	fHeight(height)
{
	SetType(kBitmap);
}

Paint*
BitmapPaint::AsPaint(Type type)
{
	return type == kBitmap ? this : nullptr;
}

} // namespace Kav
