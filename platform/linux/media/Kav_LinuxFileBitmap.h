#ifndef Kav_LinuxFileBitmap_H
#define Kav_LinuxFileBitmap_H

#include "Kav_PlatformBitmap.h"

#include <string>

namespace Kav
{

// A PNG or JPEG file as a bitmap. Construction reads only the header (size
// and JPEG orientation); the pixels are decoded on first use into
// premultiplied red, green, blue, alpha bytes, or for masks into one byte of
// luminance x alpha per pixel. Large pictures are decoded at a reduced size
// (the screen's, or the maximum texture size at full resolution). A file that
// cannot be read reports 0 x 0.
class LinuxFileBitmap : public PlatformBitmap
{
	public:
		// What the decoded size is limited by; a side of 0 or less is unknown.
		struct Limits
		{
				Limits();

				int maxTextureSize;
				int screenWidth;
				int screenHeight;
		};

		// Pictures of more pixels than this are refused.
		static const uint64_t kMaxPixels = 1ull << 27;

	public:
		LinuxFileBitmap(const char* path, bool isMask, const Limits& limits);
		virtual ~LinuxFileBitmap();

		// Writes any bitmap upright to a file: PNG when the path ends in ".png",
		// else JPEG with quality 0 to 1. Four-byte pixels are written as they
		// are (straight alpha expected); masks as gray. Replaces the file only
		// once the new one is complete.
		static bool Save(PlatformBitmap& bitmap, const char* path, float quality, Kav_Allocator* allocator);

	public:
		virtual void* GetBits(Kav_Allocator* context) override;
		virtual void FreeBits() override;
		virtual uint32_t Width() const override;
		virtual uint32_t Height() const override;
		virtual Format GetFormat() const override;
		virtual uint32_t UprightWidth() const override;
		virtual uint32_t UprightHeight() const override;
		virtual bool WasScaled() const override;
		virtual float GetScale() const override;
		virtual bool IsProperty(PropertyMask mask) const override;
		virtual void SetProperty(PropertyMask mask, bool newValue) override;
		virtual Orientation GetOrientation() const override { return fOrientation; }

	private:
		enum FileKind
		{
			kUnreadable = 0,
			kPNG,
			kJPEG
		};

		void ReadHeader();
		bool ReadJPEGHeader(char* message, size_t messageSize);
		void CalculateScale();
		bool IsSideways() const;
		uint32_t Scaled(uint32_t size) const;
		uint8_t* DecodePixels(uint32_t width, uint32_t height, char* message, size_t messageSize) const;

	private:
		std::string fPath;
		FileKind fKind;
		uint32_t fImageWidth;
		uint32_t fImageHeight;
		uint8_t* fBits;
		// Decoded size / image size; -1 when not scaled.
		float fScale;
		Orientation fOrientation;
		uint8_t fProperties;
		bool fIsMask;
		// Decoding failed once: it is not tried (and reported) again.
		bool fHasFailed;
		Limits fLimits;
};

} // namespace Kav

#endif
