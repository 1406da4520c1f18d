/*
 * Supplies the defaults for a plain bitmap: upright, unscaled, without properties or access hooks.
 * Subclasses provide pixels, size and format, and the size, rotation and hit-test helpers work
 * through those virtual calls, so an override changes their results too.
 */
#include "Kav_PlatformBitmap.h"

namespace Kav
{

PlatformBitmap::PlatformBitmap() :
	fMagFilter(0),
	fMinFilter(0),
	fWrapX(0),
	fWrapY(0)
{
}

PlatformBitmap::~PlatformBitmap()
{
}

uint32_t
PlatformBitmap::UprightWidth() const
{
	return Width();
}

uint32_t
PlatformBitmap::UprightHeight() const
{
	return Height();
}

bool
PlatformBitmap::WasScaled() const
{
	float scale = GetScale();
	// The tolerance keeps rounding in a computed scale from counting as scaling.
	return scale < 0.999999f || scale > 1.000001f;
}

float
PlatformBitmap::GetScale() const
{
	return 1.0f;
}

bool
PlatformBitmap::IsProperty(PropertyMask mask) const
{
	return false;
}

void
PlatformBitmap::SetProperty(PropertyMask mask, bool newValue)
{
}

PlatformBitmap::Orientation
PlatformBitmap::GetOrientation() const
{
	return kUp;
}

uint32_t
PlatformBitmap::GetByteAlignment() const
{
	return BytesPerPixel(GetFormat()) == 4 ? 4 : 1;
}

void
PlatformBitmap::BeginPixelAccess()
{
}

void
PlatformBitmap::EndPixelAccess()
{
}

size_t
PlatformBitmap::NumBytes() const
{
	// The cast comes first so that the product is formed in size_t. An undefined format gives 0
	// bytes.
	return (size_t)BytesPerPixel(GetFormat()) * Width() * Height();
}

int
PlatformBitmap::DegreesToUprightBits() const
{
	Orientation orientation = GetOrientation();
	if (IsProperty(kUprightBits) || orientation == kUp) { return 0; }
	return CalculateRotation(orientation, kUp);
}

bool
PlatformBitmap::HitTest(Kav_Allocator* context, int x, int y, uint8_t threshold)
{
	// The signs are tested before the casts, which would turn a negative value into a huge one.
	// Coordinates are in stored pixels, not turned upright.
	if (x < 0 || y < 0 || (uint32_t)x >= Width() || (uint32_t)y >= Height()) { return false; }

	BeginPixelAccess();
	const uint8_t* bits = static_cast<const uint8_t*>(GetBits(context));
	// x + y * width is a byte offset only because a mask has one byte per pixel.
	bool result = bits && GetFormat() == kMask
		&& bits[(size_t)x + (size_t)y * Width()] > threshold;
	EndPixelAccess();
	return result;
}

uint32_t
PlatformBitmap::BytesPerPixel(Format format)
{
	switch (format)
	{
		case kMask:
			return 1;
		case kLuminanceAlpha:
			return 2;
		case kRGB:
			return 3;
		case kRGBA:
		case kARGB:
		case kPremultipliedRGBA:
		case kABGR:
			return 4;
		default:
			return 0;
	}
}

int
PlatformBitmap::CalculateRotation(Orientation start, Orientation end)
{
	// Orientations are numbered a quarter turn apart, so three steps one way equal one step back:
	// kUp (1) to kRight (4) is 3 and gives -90. kUnknown to kUp is 1 and gives 90, just as kRight
	// to kUp (-3) does.
	int8_t delta = (int8_t)((int)end - (int)start);
	switch (delta)
	{
		case 1:
		case 2:
		case -1:
		case -2:
			return delta * 90;
		case 3:
			return -90;
		case -3:
			return 90;
		default:
			return 0;
	}
}

void
PlatformBitmap::GetColorByteIndexesFor(Format format, int& alpha, int& red, int& green, int& blue)
{
	// Mask, luminance-alpha and undefined formats keep -1 for all four channels.
	alpha = red = green = blue = -1;
	switch (format)
	{
		case kRGB:
			red = 2;
			green = 1;
			blue = 0;
			break;
		// Engine buffers and decoded files alike hold red, green, blue, alpha bytes.
		case kRGBA:
		case kPremultipliedRGBA:
			alpha = 3;
			red = 0;
			green = 1;
			blue = 2;
			break;
		case kARGB:
			alpha = 0;
			red = 1;
			green = 2;
			blue = 3;
			break;
		case kABGR:
			alpha = 3;
			red = 2;
			green = 1;
			blue = 0;
			break;
		default:
			break;
	}
}

} // namespace Kav
