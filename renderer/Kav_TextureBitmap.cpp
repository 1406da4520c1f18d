#include "Kav_TextureBitmap.h"

#include <stdlib.h>

namespace Kav
{

TextureBitmap::TextureBitmap(Kav_Allocator* allocator, uint32_t width, uint32_t height, _Format format, _Filter filter) :
	Texture(allocator),
	fWidth(width),
	fHeight(height),
	fFormat(format),
	fFilter(filter),
	fData(NULL)
{
	Allocate();
}

TextureBitmap::~TextureBitmap()
{
	Deallocate();
}

void
TextureBitmap::Allocate()
{
	if (fData)
	{
		return;
	}
	uint32_t size = GetSizeInBytes();
	fData = static_cast<unsigned char*>(Kav_CheckedMalloc(size ? size : 1));
}

void
TextureBitmap::Deallocate()
{
	free(fData);
	fData = NULL;
}

uint32_t
TextureBitmap::GetWidth() const
{
	return fWidth;
}

uint32_t
TextureBitmap::GetHeight() const
{
	return fHeight;
}

Texture::_Format
TextureBitmap::GetFormat() const
{
	return fFormat;
}

Texture::_Filter
TextureBitmap::GetFilter() const
{
	return fFilter;
}

// Rows follow each other with no padding, so GL must not assume the default
// 4-byte row alignment: a 3-pixel RGB row is 9 bytes.
uint32_t
TextureBitmap::GetByteAlignment() const
{
	uint32_t rowBytes = fWidth * BytesPerPixel(fFormat);
	if (rowBytes % 8 == 0)
	{
		return 8;
	}
	if (rowBytes % 4 == 0)
	{
		return 4;
	}
	return rowBytes % 2 == 0 ? 2 : 1;
}

const unsigned char*
TextureBitmap::GetData() const
{
	return fData;
}

} // namespace Kav
