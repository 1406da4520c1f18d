#ifndef Kav_TextureVolatile_H
#define Kav_TextureVolatile_H

#include "Kav_Texture.h"

namespace Kav
{

// A texture with no CPU pixels: render targets and canvases, filled on the
// GPU through a frame buffer object.
class TextureVolatile : public Texture
{
	public:
		TextureVolatile(Kav_Allocator* allocator, uint32_t width, uint32_t height, _Format format, _Filter filter, _Wrap wrapX, _Wrap wrapY);

	public:
		virtual uint32_t GetWidth() const;
		virtual uint32_t GetHeight() const;
		virtual _Format GetFormat() const;
		virtual _Filter GetFilter() const;
		virtual _Wrap GetWrapX() const;
		virtual _Wrap GetWrapY() const;
		virtual void SetFilter(_Filter filter);
		virtual void SetWrapX(_Wrap wrap);
		virtual void SetWrapY(_Wrap wrap);

	private:
		uint32_t fWidth;
		uint32_t fHeight;
		_Format fFormat;
		_Filter fFilter;
		_Wrap fWrapX;
		_Wrap fWrapY;
};

} // namespace Kav

#endif
