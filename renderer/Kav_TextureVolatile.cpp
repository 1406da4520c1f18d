/*
 * Holds the shape and sampling state of a texture without CPU pixels: GetData is not overridden,
 * so the base class answers NULL. Size and format stay as constructed. A filter or wrap change is
 * stored first and then announced through Invalidate.
 */
#include "Kav_TextureVolatile.h"

namespace Kav
{

TextureVolatile::TextureVolatile(Kav_Allocator* allocator, uint32_t width, uint32_t height, _Format format, _Filter filter, _Wrap wrapX, _Wrap wrapY) :
	Texture(allocator),
	fWidth(width),
	fHeight(height),
	fFormat(format),
	fFilter(filter),
	fWrapX(wrapX),
	fWrapY(wrapY)
{
	// Drawn into on the GPU: only an owner that stamps its renders knows
	// when the pixels change.
	SetContentTracked(false);
}

uint32_t
TextureVolatile::GetWidth() const
{
	return fWidth;
}

uint32_t
TextureVolatile::GetHeight() const
{
	return fHeight;
}

Texture::_Format
TextureVolatile::GetFormat() const
{
	return fFormat;
}

Texture::_Filter
TextureVolatile::GetFilter() const
{
	return fFilter;
}

Texture::_Wrap
TextureVolatile::GetWrapX() const
{
	return fWrapX;
}

Texture::_Wrap
TextureVolatile::GetWrapY() const
{
	return fWrapY;
}

void
TextureVolatile::SetFilter(_Filter filter)
{
	fFilter = filter;
	// This also takes a new stamp, though GetContentStamp answers 0 until tracking is turned on.
	Invalidate();
}

void
TextureVolatile::SetWrapX(_Wrap wrap)
{
	fWrapX = wrap;
	Invalidate();
}

void
TextureVolatile::SetWrapY(_Wrap wrap)
{
	fWrapY = wrap;
	Invalidate();
}

} // namespace Kav
