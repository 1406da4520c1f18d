#ifndef Kav_PlatformBitmapTexture_H
#define Kav_PlatformBitmapTexture_H

#include "Kav_Texture.h"

namespace Kav
{

class PlatformBitmap;

// Presents a bitmap to the renderer as a texture. The pixels are asked for
// only when the GPU texture is made and given back right after the upload.
// The bitmap is not owned and must outlive the texture.
class PlatformBitmapTexture : public Texture
{
	public:
		PlatformBitmapTexture(Kav_Allocator* allocator, PlatformBitmap& bitmap);

	public:
		virtual uint32_t GetWidth() const override;
		virtual uint32_t GetHeight() const override;
		virtual _Format GetFormat() const override;
		virtual _Filter GetFilter() const override;
		virtual _Wrap GetWrapX() const override;
		virtual _Wrap GetWrapY() const override;
		virtual uint32_t GetSizeInBytes() const override;
		virtual uint32_t GetByteAlignment() const override;
		virtual const unsigned char* GetData() const override;
		virtual void ReleaseData() override;

	public:
		PlatformBitmap& GetBitmap() const { return fBitmap; }

		// The texture format that uploads a bitmap format.
		static _Format ConvertFormat(int bitmapFormat);

	private:
		PlatformBitmap& fBitmap;
};

} // namespace Kav

#endif
