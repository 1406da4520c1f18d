#ifndef Kav_GradientPaint_H
#define Kav_GradientPaint_H

#include "Kav_BitmapPaint.h"

namespace Kav
{

class BufferBitmap;

// A linear blend between two colours: a bitmap paint over its own 1x32
// texture whose pixel 31 holds colour 1 and pixel 0 colour 2. The bitmap's
// orientation turns the blend to one of four directions; an angle turns it
// further through the texture transform.
class GradientPaint : public BitmapPaint
{
	public:
		enum Direction
		{
			kUp = 0,
			kRight,
			kDown,
			kLeft,

			kNumDirections
		};

		enum
		{
			kNumPixels = 32
		};

	public:
		// Exact, case-sensitive names; anything else (or null) is down.
		static Direction GetDirection(const char* name);
		// Colours are packed RGBA, red in the low byte; an index above 3 is
		// down. Null when the factory makes no texture.
		static GradientPaint* NewGradientPaint(TextureFactory& factory, uint32_t color1, uint32_t color2, int direction, float angle);

	public:
		explicit GradientPaint(const SharedPtr<TextureResource>& texture);

	public:
		virtual Paint* AsPaint(Type type) override;
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;

	public:
		// The end pixels as stored (premultiplied).
		uint32_t GetColor1() const;
		uint32_t GetColor2() const;
		// Replace one end pixel only; the pixels between keep their blend.
		void SetColor1(uint32_t color);
		void SetColor2(uint32_t color);

	private:
		uint32_t* GetPixels() const;
		void SetPixel(int index, uint32_t color);
};

} // namespace Kav

#endif
