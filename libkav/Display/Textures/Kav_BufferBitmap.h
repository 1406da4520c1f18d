#ifndef Kav_BufferBitmap_H
#define Kav_BufferBitmap_H

#include "Kav_PlatformBitmap.h"

namespace Kav
{

// A bitmap the engine makes and fills itself (captures, gradients, masks):
// its pixel block lives as long as the bitmap and starts zeroed.
class BufferBitmap : public PlatformBitmap
{
	public:
		BufferBitmap(Kav_Allocator* allocator, uint32_t width, uint32_t height, Format format, Orientation orientation);
		virtual ~BufferBitmap();

	public:
		virtual void* GetBits(Kav_Allocator* context) override;
		virtual void FreeBits() override;
		virtual uint32_t Width() const override { return fWidth; }
		virtual uint32_t Height() const override { return fHeight; }
		virtual Format GetFormat() const override { return fFormat; }
		virtual uint32_t UprightWidth() const override;
		virtual uint32_t UprightHeight() const override;
		virtual bool IsProperty(PropertyMask mask) const override;
		virtual void SetProperty(PropertyMask mask, bool newValue) override;
		virtual Orientation GetOrientation() const override { return fOrientation; }

	public:
		// Premultiplied red, green, blue, alpha pixels back to straight alpha.
		void UndoPremultipliedAlpha();
		// Mirrors the pixels in place.
		void Flip(bool horizontal, bool vertical);

	private:
		bool IsSideways() const;

	private:
		uint8_t* fBits;
		uint32_t fWidth;
		uint32_t fHeight;
		uint8_t fProperties;
		Format fFormat;
		Orientation fOrientation;
};

} // namespace Kav

#endif
