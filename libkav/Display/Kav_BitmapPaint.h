#ifndef Kav_BitmapPaint_H
#define Kav_BitmapPaint_H

#include "Kav_Paint.h"

namespace Kav
{

class Display;
class PlatformFont;

// A paint that fills its object with a texture; text objects fill their
// rectangle with the rendered text through one.
class BitmapPaint : public Paint
{
	public:
		// The platform renders the text into a one-byte mask (box sides of 0 or
		// less: natural size); the paint's texture is that coverage as white
		// premultiplied pixels, so the paint colour tints only the glyphs. Null
		// when the platform made no bitmap. The baseline offset is in pixels.
		static BitmapPaint* NewTextBitmap(
			Display& display, const char* text, const PlatformFont& font,
			float width, float height, const char* alignment, float& baselineOffset);

		// width and height are the source bitmap's size in pixels.
		BitmapPaint(const SharedPtr<TextureResource>& texture, uint32_t width, uint32_t height);

	public:
		virtual Paint* AsPaint(Type type) override;

	public:
		uint32_t GetWidth() const { return fWidth; }
		uint32_t GetHeight() const { return fHeight; }

	private:
		uint32_t fWidth;
		uint32_t fHeight;
};

} // namespace Kav

#endif
