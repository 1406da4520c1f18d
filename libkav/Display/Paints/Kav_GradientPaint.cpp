/*
 * Builds a 32-pixel strip that blends two premultiplied colours, and lets its end pixels be read
 * and replaced later. NewGradientPaint makes the bitmap, fills it, passes it to the factory and
 * wraps the resulting texture in a paint. Later colour access goes straight to the bitmap's
 * pixels, so a write must also invalidate the texture and the paint, which SetPixel does.
 */
#include "Kav_GradientPaint.h"

#include "Kav_BufferBitmap.h"
#include "Kav_GradientPaintAdapter.h"
#include "Kav_MPaintObserver.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_Transform.h"

#include "Kav_Texture.h"

#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

const float kMinAngle = 1.1920929e-7f;

// The channels of a packed colour as floats, red, green and blue
// premultiplied by alpha.
void
PremultipliedChannels(uint32_t color, float out[4])
{
	// Alpha is the top byte. 0x800000ff has alpha 128 and red 255, so red becomes 255 * 128 / 255
	// = 128.
	float alpha = (float)((color >> 24) & 0xff);
	for (int i = 0; i < 3; i++)
	{
		out[i] = (float)((color >> (8 * i)) & 0xff) * alpha / 255.0f;
	}
	out[3] = alpha;
}

// Pixel k blends colour 1 (weight k) with colour 2 (weight 31 - k).
void
FillPixels(uint8_t* pixels, uint32_t color1, uint32_t color2)
{
	float c1[4], c2[4];
	PremultipliedChannels(color1, c1);
	PremultipliedChannels(color2, c2);
	const int last = GradientPaint::kNumPixels - 1;
	for (int k = 0; k <= last; k++)
	{
		for (int channel = 0; channel < 4; channel++)
		{
			// With 255 in colour 1 and 0 in colour 2, pixel 16 gets 255 * 16 / 31 = 131.6, and the
			// cast below cuts it to 131.
			float value = (c1[channel] * k + c2[channel] * (last - k)) / last;
			pixels[4 * k + channel] = (uint8_t)value;
		}
	}
}

} // namespace

GradientPaint::Direction
GradientPaint::GetDirection(const char* name)
{
	// The names follow the order of the Direction enum, as the index is cast to it. A null name
	// skips the loop.
	static const char* const kNames[kNumDirections] = { "up", "right", "down", "left" };
	for (int i = 0; name && i < kNumDirections; i++)
	{
		if (0 == strcmp(name, kNames[i]))
		{
			return (Direction)i;
		}
	}
	return kDown;
}

GradientPaint*
GradientPaint::NewGradientPaint(TextureFactory& factory, uint32_t color1, uint32_t color2, int direction, float angle)
{
	static const PlatformBitmap::Orientation kOrientations[kNumDirections] = {
		PlatformBitmap::kUp, PlatformBitmap::kUnknown, PlatformBitmap::kDown, PlatformBitmap::kLeft
	};
	// The range test protects the table index; a negative direction also ends as down.
	PlatformBitmap::Orientation orientation = (direction >= 0 && direction < kNumDirections)
		? kOrientations[direction]
		: PlatformBitmap::kDown;
	BufferBitmap* bitmap = new BufferBitmap(factory.GetAllocator(), 1, kNumPixels, PlatformBitmap::kRGBA, orientation);
	// Marks the colours as already multiplied by alpha, which is how FillPixels writes them.
	bitmap->SetProperty(PlatformBitmap::kPremultiplied, true);
	uint8_t* pixels = static_cast<uint8_t*>(bitmap->GetBits(factory.GetAllocator()));
	if (!pixels)
	{
		// The bitmap has not reached the factory yet, so it is freed here.
		delete bitmap;
		return nullptr;
	}
	FillPixels(pixels, color1, color2);

	SharedPtr<TextureResource> texture = factory.FindOrCreateFromBitmap(bitmap, true);
	if (texture.IsNull())
	{
		return nullptr;
	}
	GradientPaint* result = new GradientPaint(texture);
	// An angle nearer to 0 than the threshold sets no property, so no transform is allocated for
	// it.
	if (fabsf(angle) >= kMinAngle)
	{
		result->SetTransformProperty(Transform::kRotation, angle);
	}
	result->Invalidate(kTextureTransformFlag);
	return result;
}

GradientPaint::GradientPaint(const SharedPtr<TextureResource>& texture) :
	BitmapPaint(texture)
{
	SetType(kGradient);
}

Paint*
GradientPaint::AsPaint(Type type)
{
	return (type == kBitmap || type == kGradient) ? this : nullptr;
}

const MLuaUserdataAdapter&
GradientPaint::GetObjectProxyVTable() const
{
	return GradientPaintAdapter::Constant();
}

uint32_t*
GradientPaint::GetPixels() const
{
	// Pixels are read as 32-bit words; on a little-endian machine the red byte, which FillPixels
	// writes first, lands in the low byte.
	PlatformBitmap* bitmap = GetBitmap();
	return bitmap ? static_cast<uint32_t*>(bitmap->GetBits(nullptr)) : nullptr;
}

uint32_t
GradientPaint::GetColor1() const
{
	uint32_t* pixels = GetPixels();
	return pixels ? pixels[kNumPixels - 1] : 0;
}

uint32_t
GradientPaint::GetColor2() const
{
	uint32_t* pixels = GetPixels();
	return pixels ? pixels[0] : 0;
}

void
GradientPaint::SetColor1(uint32_t color)
{
	SetPixel(kNumPixels - 1, color);
}

void
GradientPaint::SetColor2(uint32_t color)
{
	SetPixel(0, color);
}

// The texture uploads again; the object only needs a redraw.
void
GradientPaint::SetPixel(int index, uint32_t color)
{
	uint32_t* pixels = GetPixels();
	if (!pixels)
	{
		return;
	}
	// Stored as given, without premultiplying: 0x800000ff stays so here, while NewGradientPaint
	// turns it into 0x80000080.
	pixels[index] = color;
	Texture* texture = GetTexture();
	if (texture)
	{
		texture->Invalidate();
	}
	Invalidate(0);
}

} // namespace Kav
