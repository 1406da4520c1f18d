#ifndef Kav_TextureResourceBitmap_H
#define Kav_TextureResourceBitmap_H

#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

namespace Kav
{

// A texture resource of type image: image files and platform bitmaps (the
// texture reads the bitmap), the built-in textures, the camera picture and
// render targets.
class TextureResourceBitmap : public TextureResource
{
	public:
		// Over a bitmap; takes ownership. scaled marks an image-suffix variant.
		static TextureResourceBitmap* Create(TextureFactory& factory, PlatformBitmap* bitmap, bool scaled);
		// 1x1, every byte 255, no bitmap.
		static TextureResourceBitmap* CreateDefault(TextureFactory& factory, Texture::_Format format, Texture::_Filter filter);
		static TextureResourceBitmap* CreateVideo(TextureFactory& factory);
		// A render target; with readBack a buffer bitmap takes the pixels read back.
		static TextureResourceBitmap* CreateRenderTarget(
			TextureFactory& factory, int width, int height, Texture::_Format format,
			Texture::_Filter filter, Texture::_Wrap wrap, bool readBack);

	public:
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;

	protected:
		TextureResourceBitmap(TextureFactory& factory, Texture* texture, PlatformBitmap* bitmap);
};

} // namespace Kav

#endif
