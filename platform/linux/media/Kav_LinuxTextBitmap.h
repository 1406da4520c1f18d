#ifndef Kav_LinuxTextBitmap_H
#define Kav_LinuxTextBitmap_H

#include "Kav_LinuxTextLayout.h"
#include "Kav_PlatformBitmap.h"

#include <memory>
#include <string>
#include <thread>

namespace Kav
{

// Text rendered by Pango into an 8-bit coverage mask. The size is settled at
// construction; the pixels are rendered when the renderer asks for them and
// may be freed right after the upload.
class LinuxTextBitmap : public PlatformBitmap
{
	public:
		// The largest texture side the renderer takes: bitmaps are clamped to
		// it. The host sets it once the GL context exists.
		static void SetMaxTextureSize(int size);
		static int GetMaxTextureSize();

		// Frees the layouts kept for bitmaps not rendered yet (they render
		// with fresh ones): the font caches can then be emptied at exit.
		static void ReleaseKeptLayouts();

	public:
		// Text wraps inside a width above 0 and breaks at "\n"; a side of 0 or
		// less takes the text's natural size. Sides are rounded up to multiples
		// of 4 and clamped to maxTextureSize.
		LinuxTextBitmap(
			const char* text, const PangoFontDescription* font, int width, int height,
			const char* alignment, int maxTextureSize);
		virtual ~LinuxTextBitmap();

	public:
		virtual void* GetBits(Kav_Allocator* context) override;
		virtual void FreeBits() override;
		virtual uint32_t Width() const override { return fWidth; }
		virtual uint32_t Height() const override { return fHeight; }
		virtual Format GetFormat() const override { return kMask; }

	public:
		// Height / 2 minus the first line's baseline, in pixels.
		float GetBaselineOffset() const { return fBaselineOffset; }

	private:
		void KeepLayout(LinuxTextLayout* layout);
		void DropLayout();
		void Render(uint8_t* bits);

	private:
		std::string fText;
		PangoFontDescription* fFont;
		uint32_t fWidth;
		uint32_t fHeight;
		bool fIsMultiline;
		LinuxTextLayout::Alignment fAlignment;
		float fBaselineOffset;
		uint8_t* fBits;
		// The layout measured at construction, kept for the first render.
		std::unique_ptr<LinuxTextLayout> fLayout;
		std::thread::id fLayoutThread;
		// The bitmaps keeping a layout, linked for ReleaseKeptLayouts.
		LinuxTextBitmap* fKeptPrevious;
		LinuxTextBitmap* fKeptNext;
};

} // namespace Kav

#endif
