#ifndef Kav_Texture_H
#define Kav_Texture_H

#include "Kav_CPUResource.h"

#include <stdint.h>

namespace Kav
{

// A texture the renderer binds: size, pixel format, filter and wrap, and
// optionally pixel data for upload.
class Texture : public CPUResource
{
	public:
		enum _Format : int32_t
		{
			kLuminance = 1,
			kRGB = 2,
			kRGBA = 3,
			kARGB = 4,
			kBGRA = 5,
			kABGR = 6
		};

		enum _Filter : int32_t
		{
			kNearest = 0,
			kLinear = 1
		};

		enum _Wrap : int32_t
		{
			kClampToEdge = 0,
			kRepeat = 1,
			kMirroredRepeat = 2
		};

	public:
		Texture(Kav_Allocator* allocator);

	public:
		virtual _ResourceType GetType() const;
		virtual void Allocate();
		virtual void Deallocate();

		virtual uint32_t GetWidth() const = 0;
		virtual uint32_t GetHeight() const = 0;
		virtual _Format GetFormat() const = 0;
		virtual _Filter GetFilter() const = 0;
		virtual _Wrap GetWrapX() const;
		virtual _Wrap GetWrapY() const;
		virtual uint32_t GetSizeInBytes() const;
		// The row alignment of the pixel data handed to GetData.
		virtual uint32_t GetByteAlignment() const;
		virtual const unsigned char* GetData() const;
		// The rows whose pixels changed since the last upload, for an upload
		// that keeps the texture's shape: all of them unless told otherwise.
		virtual void GetChangedRows(uint32_t& first, uint32_t& count) const;
		virtual void ReleaseData();
		virtual void SetFilter(_Filter filter);
		virtual void SetWrapX(_Wrap wrap);
		virtual void SetWrapY(_Wrap wrap);
		// New pixels: a fresh content stamp, then the upload.
		virtual void Invalidate();

	public:
		// Unique to these pixels: a new texture, Invalidate and TouchContent
		// each take a fresh stamp, so an equal stamp means the same pixels.
		// 0 for a texture written where this class cannot see it (render
		// targets, video) unless its owner tracks its renders.
		uint64_t GetContentStamp() const;
		void TouchContent();
		void SetContentTracked(bool value) { fContentTracked = value; }

		// Set when the pixels are meant at screen resolution: the renderer
		// divides the texel size by the content scale.
		bool IsContentScaled() const { return fContentScaled; }
		void SetContentScaled(bool value) { fContentScaled = value; }

		// Set by the owner of a luminance texture that many pixels sample
		// (a mask): the GPU copy then holds four bytes a texel (the value in
		// red, green and blue, alpha opaque, as GL samples luminance), which
		// the software driver filters in its fast path to the same values
		// where one-byte texels take a call for each fetch. Read when the
		// texture is specified: a texture made before keeps its form until
		// its pixels change shape.
		bool IsWidenedOnGPU() const { return fWidenedOnGPU; }
		void SetWidenedOnGPU(bool value) { fWidenedOnGPU = value; }

		static uint32_t BytesPerPixel(_Format format);

	private:
		bool fContentScaled;
		bool fContentTracked;
		bool fWidenedOnGPU;
		uint64_t fContentStamp;
};

} // namespace Kav

#endif
