#include "Kav_Texture.h"

#include <stddef.h>

namespace Kav
{

Texture::Texture(Kav_Allocator* allocator)
:	CPUResource(allocator),
	fContentScaled(false)
{
}

CPUResource::_ResourceType Texture::GetType() const
{
	return kTexture;
}

void Texture::Allocate()
{
}

void Texture::Deallocate()
{
}

Texture::_Wrap Texture::GetWrapX() const
{
	return kClampToEdge;
}

Texture::_Wrap Texture::GetWrapY() const
{
	return kClampToEdge;
}

uint32_t Texture::GetSizeInBytes() const
{
	return GetWidth() * GetHeight() * BytesPerPixel(GetFormat());
}

uint32_t Texture::GetByteAlignment() const
{
	return 4;
}

const unsigned char* Texture::GetData() const
{
	return NULL;
}

void Texture::ReleaseData()
{
}

void Texture::SetFilter(_Filter filter)
{
}

void Texture::SetWrapX(_Wrap wrap)
{
}

void Texture::SetWrapY(_Wrap wrap)
{
}

uint32_t Texture::BytesPerPixel(_Format format)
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
