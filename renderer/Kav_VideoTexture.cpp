/*
 * Presents the latest camera frame as an RGBA texture with linear filtering. The empty frame
 * vector is what marks that no frame has come yet, so size, format and data switch together at the
 * first SetFrame.
 */
#include "Kav_VideoTexture.h"

namespace Kav
{

VideoTexture::VideoTexture(Kav_Allocator* allocator) :
	Texture(allocator),
	fSource(kCameraBack),
	fFrameWidth(0),
	fFrameHeight(0)
{
}

CPUResource::_ResourceType
VideoTexture::GetType() const
{
	return kVideoTexture;
}

uint32_t
VideoTexture::GetWidth() const
{
	return fFrame.empty() ? 100 : fFrameWidth;
}

uint32_t
VideoTexture::GetHeight() const
{
	return fFrame.empty() ? 100 : fFrameHeight;
}

Texture::_Format
VideoTexture::GetFormat() const
{
	return fFrame.empty() ? kLuminance : kRGBA;
}

const unsigned char*
VideoTexture::GetData() const
{
	return fFrame.empty() ? Texture::GetData() : fFrame.data();
}

void
VideoTexture::ReleaseData()
{
}

void
VideoTexture::SetFrame(uint32_t width, uint32_t height, const unsigned char* rgba)
{
	// An unusable frame is dropped and the previous picture stays.
	if (!rgba || !width || !height) { return; }
	fFrameWidth = width;
	fFrameHeight = height;
	// The cast makes the product size_t wide; a 640x480 frame copies 1228800 bytes.
	fFrame.assign(rgba, rgba + (size_t)width * height * 4);
	Invalidate();
}

Texture::_Filter
VideoTexture::GetFilter() const
{
	return kLinear;
}

void
VideoTexture::SetSource(_Source source)
{
	fSource = source;
	Invalidate();
}

} // namespace Kav
