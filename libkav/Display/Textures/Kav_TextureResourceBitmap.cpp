/*
 * Builds image-type texture resources in four ways: over a platform bitmap, as a one-pixel
 * built-in, for video and as a render target. Each creator makes the renderer texture first, then
 * passes it, with its bitmap or null, to the constructor. The base class owns both from then on
 * and queues them together for release, so nothing is freed here.
 */
#include "Kav_TextureResourceBitmap.h"

#include "Kav_BufferBitmap.h"
#include "Kav_PlatformBitmapTexture.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceBitmapAdapter.h"

#include "Kav_TextureBitmap.h"
#include "Kav_TextureVolatile.h"
#include "Kav_VideoTexture.h"

#include <string.h>

namespace Kav
{

TextureResourceBitmap*
TextureResourceBitmap::Create(TextureFactory& factory, PlatformBitmap* bitmap, bool scaled)
{
	PlatformBitmapTexture* texture = new PlatformBitmapTexture(factory.GetAllocator(), *bitmap);
	texture->SetContentScaled(scaled);
	return new TextureResourceBitmap(factory, texture, bitmap);
}

TextureResourceBitmap*
TextureResourceBitmap::CreateDefault(TextureFactory& factory, Texture::_Format format, Texture::_Filter filter)
{
	TextureBitmap* texture = new TextureBitmap(factory.GetAllocator(), 1, 1, format, filter);
	// Filling by byte size fits whatever format was asked for: one RGBA pixel gets four bytes of
	// 255, which is opaque white.
	memset(texture->WriteAccess(), 0xFF, texture->GetSizeInBytes());
	return new TextureResourceBitmap(factory, texture, nullptr);
}

TextureResourceBitmap*
TextureResourceBitmap::CreateVideo(TextureFactory& factory)
{
	return new TextureResourceBitmap(factory, new VideoTexture(factory.GetAllocator()), nullptr);
}

// Texture formats 2, 3, 4, 5, 6 read back as bitmap formats 2, 3, 4, 3, 6.
static PlatformBitmap::Format
ReadBackFormat(Texture::_Format format)
{
	switch (format)
	{
		case Texture::kRGB: return PlatformBitmap::kRGB;
		case Texture::kARGB: return PlatformBitmap::kARGB;
		case Texture::kABGR: return PlatformBitmap::kABGR;
		// Formats without a case of their own, RGBA among them, read back as RGBA.
		default: return PlatformBitmap::kRGBA;
	}
}

TextureResourceBitmap*
TextureResourceBitmap::CreateRenderTarget(
	TextureFactory& factory, int width, int height, Texture::_Format format,
	Texture::_Filter filter, Texture::_Wrap wrap, bool readBack)
{
	Kav_Allocator* allocator = factory.GetAllocator();
	TextureVolatile* texture = new TextureVolatile(allocator, width, height, format, filter, wrap, wrap);
	PlatformBitmap* bitmap = nullptr;
	if (readBack)
	{
		// The buffer has the texture's own pixel size. Without readBack the resource has no
		// bitmap, so Lua's wrapX and wrapY give no value.
		bitmap = new BufferBitmap(allocator, width, height, ReadBackFormat(format), PlatformBitmap::kUp);
	}
	return new TextureResourceBitmap(factory, texture, bitmap);
}

TextureResourceBitmap::TextureResourceBitmap(TextureFactory& factory, Texture* texture, PlatformBitmap* bitmap) :
	TextureResource(factory, texture, bitmap, kTypeImage)
{
}

const MLuaUserdataAdapter&
TextureResourceBitmap::GetObjectProxyVTable() const
{
	return TextureResourceBitmapAdapter::Constant();
}

} // namespace Kav
