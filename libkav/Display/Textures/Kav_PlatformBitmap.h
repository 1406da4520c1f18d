#ifndef Kav_PlatformBitmap_H
#define Kav_PlatformBitmap_H

#include "Kav_Allocator.h"

#include <stddef.h>
#include <stdint.h>

namespace Kav
{

// A block of pixels with its size, format, orientation and property bits:
// decoded image files, rendered text, captures and generated gradients all
// reach the renderer as one. Rows are tightly packed (width x bytes per pixel).
class PlatformBitmap
{
	public:
		enum Format
		{
			kUndefined = 0,
			// 8-bit coverage or luminance.
			kMask = 1,
			// Three bytes: blue, green, red in memory.
			kRGB = 2,
			// Red, green, blue, alpha bytes in memory (engine buffers).
			kRGBA = 3,
			kARGB = 4,
			// Red, green, blue, alpha bytes in memory, premultiplied (decoded files).
			kPremultipliedRGBA = 5,
			kABGR = 6,
			kLuminanceAlpha = 7,

			kNumFormats
		};

		enum PropertyMask
		{
			kPremultiplied = 0x1,
			// Decode at full size, limited only by the maximum texture size.
			kFullResolution = 0x2,
			// The pixels are turned upright while decoding.
			kUprightBits = 0x4,
			// Requested through the image-suffix lookup.
			kSuffixVariant = 0x8
		};

		// 0 and kRight are treated alike.
		enum Orientation
		{
			kUnknown = 0,
			kUp = 1,
			// A quarter turn left.
			kLeft = 2,
			kDown = 3,
			// A quarter turn right.
			kRight = 4
		};

	public:
		PlatformBitmap();
		virtual ~PlatformBitmap();

		PlatformBitmap(const PlatformBitmap&) = delete;
		PlatformBitmap& operator=(const PlatformBitmap&) = delete;

	public:
		// The pixels, decoded first when needed; null when decoding failed.
		virtual void* GetBits(Kav_Allocator* context) = 0;
		// Releases pixels that GetBits made; GetBits may decode them again.
		virtual void FreeBits() = 0;
		virtual uint32_t Width() const = 0;
		virtual uint32_t Height() const = 0;
		virtual Format GetFormat() const = 0;

		virtual uint32_t UprightWidth() const;
		virtual uint32_t UprightHeight() const;
		virtual bool WasScaled() const;
		// Decoded size divided by the file's size.
		virtual float GetScale() const;
		virtual bool IsProperty(PropertyMask mask) const;
		virtual void SetProperty(PropertyMask mask, bool newValue);
		virtual Orientation GetOrientation() const;
		// Row alignment of the pixels for the upload: rows are tightly packed,
		// so only four-byte pixels guarantee 4.
		virtual uint32_t GetByteAlignment() const;
		// Hooks around a direct read of the pixels (hit testing).
		virtual void BeginPixelAccess();
		virtual void EndPixelAccess();

	public:
		size_t NumBytes() const;
		// The turn that makes the pixels upright when drawn; 0 when they already are.
		int DegreesToUprightBits() const;
		// True only for a mask pixel above the threshold.
		bool HitTest(Kav_Allocator* context, int x, int y, uint8_t threshold);

	public:
		static uint32_t BytesPerPixel(Format format);
		// Degrees from one orientation to another: ±90, ±180 or 0.
		static int CalculateRotation(Orientation start, Orientation end);
		// Byte offsets of the channels inside a pixel; -1 where there is none.
		static void GetColorByteIndexesFor(Format format, int& alpha, int& red, int& green, int& blue);

	public:
		// Render-types encodings (filter 0 linear, 1 nearest; wrap 0 clampToEdge,
		// 1 repeat, 2 mirroredRepeat).
		uint8_t GetMagFilter() const { return fMagFilter; }
		void SetMagFilter(uint8_t filter) { fMagFilter = filter; }
		uint8_t GetMinFilter() const { return fMinFilter; }
		void SetMinFilter(uint8_t filter) { fMinFilter = filter; }
		uint8_t GetWrapX() const { return fWrapX; }
		void SetWrapX(uint8_t wrap) { fWrapX = wrap; }
		uint8_t GetWrapY() const { return fWrapY; }
		void SetWrapY(uint8_t wrap) { fWrapY = wrap; }

	private:
		uint8_t fMagFilter;
		uint8_t fMinFilter;
		uint8_t fWrapX;
		uint8_t fWrapY;
};

} // namespace Kav

#endif
