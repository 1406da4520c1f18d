/*
 * Both getters take the same path: lock the weak member, return the resource if it is alive,
 * otherwise allocate a bitmap, fill its pixels and wrap it in a resource. The strong local
 * reference keeps a fresh resource alive until the caller has it, since the weak member does not.
 */
#include "Kav_TextureFactory.h"

#include "Kav_TextureResourceBitmap.h"

#include "Kav_TextureBitmap.h"

#include <string.h>

namespace Kav
{

TextureFactory::TextureFactory(Kav_Allocator* allocator)
:	fAllocator(allocator),
	fDefault(),
	fMaskDefault()
{
}

SharedPtr<TextureResource> TextureFactory::GetDefault()
{
	SharedPtr<TextureResource> result = fDefault.Lock();
	if (result.NotNull())
	{
		return result;
	}
	TextureBitmap* texture = new TextureBitmap(fAllocator, 1, 1, Texture::kRGBA, Texture::kNearest);
	memset(texture->WriteAccess(), 0xFF, texture->GetSizeInBytes());
	result = SharedPtr<TextureResource>(new TextureResourceBitmap(texture));
	fDefault = result;
	return result;
}

SharedPtr<TextureResource> TextureFactory::GetMaskDefault()
{
	SharedPtr<TextureResource> result = fMaskDefault.Lock();
	if (result.NotNull())
	{
		return result;
	}
	const int size = kMaskDefaultSize;
	TextureBitmap* texture = new TextureBitmap(fAllocator, size, size, Texture::kLuminance, Texture::kNearest);
	unsigned char* pixels = texture->WriteAccess();
	memset(pixels, 0, size * size);
	// Row r starts at r * 8, so the first pass fills bytes 18 to 21 and the last 42 to 45.
	for (int row = 2; row <= 5; ++row)
	{
		memset(pixels + row * size + 2, 0xFF, 4);
	}
	result = SharedPtr<TextureResource>(new TextureResourceBitmap(texture));
	fMaskDefault = result;
	return result;
}

} // namespace Kav
