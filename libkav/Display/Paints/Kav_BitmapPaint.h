#ifndef Kav_BitmapPaint_H
#define Kav_BitmapPaint_H

#include "Kav_Paint.h"
#include "Kav_Transform.h"

namespace Kav
{

class Display;
class FilePath;
class PlatformBitmap;
class PlatformFont;
class TextureFactory;

// A paint that fills its object with a texture: image files, platform
// bitmaps, text, canvases and plugin textures. Its own texture transform
// moves, scales and turns the image inside the object.
class BitmapPaint : public Paint
{
	public:
		// Null when the file was not found, and for a one-byte (mask) image,
		// which is no fill.
		static BitmapPaint* NewBitmap(Display& display, const char* filename, int baseDirectory, uint32_t flags);
		// With isMask the result is null unless the image is one-byte;
		// without it no format check is made.
		static BitmapPaint* NewBitmap(Display& display, const FilePath& path, uint32_t flags, bool isMask);
		// Over a bitmap made elsewhere; the texture takes ownership of it.
		static BitmapPaint* NewBitmapFromBitmap(TextureFactory& factory, PlatformBitmap* bitmap, bool cache);
		// Over the one-byte text bitmap the platform renders (box sides of 0
		// or less: natural size); null when it rendered none. The baseline
		// offset is in pixels.
		static BitmapPaint* NewTextBitmap(
			Display& display, const char* text, const PlatformFont& font,
			float width, float height, const char* alignment, float& baselineOffset);

		// Lays another text out in the text bitmap of a paint NewTextBitmap
		// made, keeping its texture; the paint takes the new size. False
		// (nothing changed) when the platform cannot: make a new paint.
		bool UpdateTextBitmap(
			Display& display, const char* text, const PlatformFont& font,
			float width, float height, const char* alignment, float& baselineOffset);

	public:
		// White, over the texture, identity texture transform.
		explicit BitmapPaint(const SharedPtr<TextureResource>& texture);
		// width and height are the source's size in pixels where it differs
		// from the texture's (image sheets).
		BitmapPaint(const SharedPtr<TextureResource>& texture, uint32_t width, uint32_t height);

	public:
		virtual Paint* AsPaint(Type type) override;
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;
		virtual void GetTextureTransform(Transform& transform) const override;
		// The bitmap of the texture resource; null for canvases, render
		// targets and the built-ins.
		virtual PlatformBitmap* GetBitmap() const;

	public:
		uint32_t GetWidth() const { return fWidth; }
		uint32_t GetHeight() const { return fHeight; }

		// Texture transform properties (Transform::Property); every change
		// rebuilds the object's texture coordinates.
		float GetTransformProperty(int kind) const { return TextureTransform().GetProperty(kind); }
		void SetTransformProperty(int kind, float value);

	private:
		const Transform& TextureTransform() const;

	private:
		uint32_t fWidth;
		uint32_t fHeight;
};

} // namespace Kav

#endif
