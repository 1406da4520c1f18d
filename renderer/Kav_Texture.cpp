/*
 * Supplies the defaults that concrete textures inherit, and the content stamps that tell one set
 * of pixels from another. A subclass gives width, height, format and filter, and the byte size is
 * computed from those. Without further overrides it hands out no pixels, clamps at its edges and
 * ignores filter and wrap changes.
 */
#include "Kav_Texture.h"

#include <atomic>
#include <stddef.h>

namespace Kav
{

namespace
{

// Textures are made on the game's thread and the replay's: the stamps
// come from one counter.
std::atomic<uint64_t> sNextContentStamp(1);

} // namespace

Texture::Texture(Kav_Allocator* allocator) :
	CPUResource(allocator),
	fContentScaled(false),
	fContentTracked(true),
	fWidenedOnGPU(false),
	fContentStamp(sNextContentStamp++)
{
}

void
Texture::Invalidate()
{
	TouchContent();
	CPUResource::Invalidate();
}

uint64_t
Texture::GetContentStamp() const
{
	// The virtual GetType is asked, so a subclass that reports another type, as VideoTexture does,
	// gets 0 even while tracked. The counter starts at 1, which keeps 0 free for this answer.
	return fContentTracked && GetType() == kTexture ? fContentStamp : 0;
}

void
Texture::TouchContent()
{
	fContentStamp = sNextContentStamp++;
}

CPUResource::_ResourceType
Texture::GetType() const
{
	return kTexture;
}

void
Texture::Allocate()
{
}

void
Texture::Deallocate()
{
}

Texture::_Wrap
Texture::GetWrapX() const
{
	return kClampToEdge;
}

Texture::_Wrap
Texture::GetWrapY() const
{
	return kClampToEdge;
}

uint32_t
Texture::GetSizeInBytes() const
{
	return GetWidth() * GetHeight() * BytesPerPixel(GetFormat());
}

uint32_t
Texture::GetByteAlignment() const
{
	return 4;
}

const unsigned char*
Texture::GetData() const
{
	return NULL;
}

void
Texture::GetChangedRows(uint32_t& first, uint32_t& count) const
{
	first = 0;
	count = GetHeight();
}

void
Texture::ReleaseData()
{
}

void
Texture::SetFilter(_Filter filter)
{
}

void
Texture::SetWrapX(_Wrap wrap)
{
}

void
Texture::SetWrapY(_Wrap wrap)
{
}

uint32_t
Texture::BytesPerPixel(_Format format)
{
	switch (format)
	{
		case kLuminance:
			return 1;
		case kRGB:
			return 3;
		case kRGBA:
		case kARGB:
		case kBGRA:
		case kABGR:
			return 4;
		default:
			return 0;
	}
}

} // namespace Kav
