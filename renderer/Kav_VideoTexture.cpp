#include "Kav_VideoTexture.h"

namespace Kav
{

VideoTexture::VideoTexture(Kav_Allocator* allocator)
:	Texture(allocator),
	fSource(kCameraBack)
{
}

CPUResource::_ResourceType VideoTexture::GetType() const
{
	return kVideoTexture;
}

uint32_t VideoTexture::GetWidth() const
{
	return 100;
}

uint32_t VideoTexture::GetHeight() const
{
	return 100;
}

Texture::_Format VideoTexture::GetFormat() const
{
	return kLuminance;
}

Texture::_Filter VideoTexture::GetFilter() const
{
	return kLinear;
}

void VideoTexture::SetSource(_Source source)
{
	fSource = source;
	Invalidate();
}

} // namespace Kav
