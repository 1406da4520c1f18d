/*
 * Loads PNG and JPEG files as bitmaps and saves bitmaps in those formats. The constructor reads
 * only the header and works out the reduction; the pixels are decoded on the first GetBits call,
 * then reduced, turned if asked, and cached in fBits until FreeBits. Sizes reported by Width and
 * Height come from the header and fScale, so they are known without decoding. Save goes the other
 * way: it converts any supported format to RGBA, turns it upright and replaces the target file by
 * a rename.
 */
#include "Kav_LinuxFileBitmap.h"

#include "Kav_LinuxJPEG.h"
#include "Kav_LinuxPNG.h"
#include "Kav_LinuxPNGDecoder.h"
#include "Kav_Log.h"
#include "Kav_RegularFile.h"
#include "Kav_String.h"

#include <algorithm>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <utility>
#include <vector>

namespace Kav
{

namespace
{

const size_t kMessageSize = 256;

// Adding 127 rounds to the nearest value: 150 * 100 = 15000 gives 15127 / 255 = 59, where plain
// division would give 58.
uint8_t
DivideBy255(uint32_t value)
{
	return (uint8_t)((value + 127) / 255);
}

// EXIF orientations 1 to 8 (mirroring is not applied).
PlatformBitmap::Orientation
OrientationForExif(int exifOrientation)
{
	switch (exifOrientation)
	{
		case 3:
		case 4:
			return PlatformBitmap::kDown;
		case 5:
		case 6:
			// TurnUpright treats kUnknown as a quarter turn clockwise.
			return PlatformBitmap::kUnknown;
		case 7:
		case 8:
			return PlatformBitmap::kLeft;
		default:
			return PlatformBitmap::kUp;
	}
}

// 0 and 1 give 1, and 1080 gives 2048. The loop stops at 0x80000000 because one more shift would
// give 0 and it would never end.
uint32_t
NextPowerOfTwo(uint32_t value)
{
	uint32_t result = 1;
	while (result < value && result < 0x80000000u)
	{
		result <<= 1;
	}
	return result;
}

void
Premultiply(uint8_t* pixels, size_t count)
{
	for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4)
	{
		uint32_t alpha = pixel[3];
		// Opaque pixels would come out unchanged, so they are skipped.
		if (alpha == 255) { continue; }

		pixel[0] = DivideBy255(pixel[0] * alpha);
		pixel[1] = DivideBy255(pixel[1] * alpha);
		pixel[2] = DivideBy255(pixel[2] * alpha);
	}
}

// Gray and alpha pairs to one byte of gray x alpha, in place.
void
FoldAlphaIntoGray(uint8_t* pixels, size_t count)
{
	// Working forwards in place is possible because pixel i is written at byte i after bytes 2i
	// and 2i + 1 are read, so no unread pair is overwritten.
	for (size_t i = 0; i < count; ++i)
	{
		pixels[i] = DivideBy255((uint32_t)pixels[2 * i] * pixels[2 * i + 1]);
	}
}

// Area-averaging reduction: every source pixel contributes to the destination
// pixels it overlaps, in proportion to the overlap.
uint8_t*
BoxScale(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, int channels,
	uint32_t width, uint32_t height)
{
	uint8_t* result = static_cast<uint8_t*>(malloc((size_t)width * height * channels));
	if (!result) { return nullptr; }

	double xRatio = (double)sourceWidth / width;
	double yRatio = (double)sourceHeight / height;
	// The weights of one destination pixel add up to this area, so dividing by it gives the
	// average. Reducing 3 columns to 2 makes xRatio 1.5: the first pixel takes column 0 with
	// weight 1 and column 1 with weight 0.5.
	double area = xRatio * yRatio;
	size_t sourceRowBytes = (size_t)sourceWidth * channels;
	std::vector<float> row(sourceRowBytes);

	uint8_t* out = result;
	for (uint32_t y = 0; y < height; ++y)
	{
		double top = y * yRatio;
		double bottom = top + yRatio;
		// The reduction runs in two steps: the source rows under this output row are first summed
		// by weight into row, then its columns are summed for each output pixel.
		std::fill(row.begin(), row.end(), 0.0f);
		// Rounding can push bottom slightly past the last row, and ceil would then name a row that
		// does not exist; lastColumn is limited for the same reason.
		uint32_t lastRow = std::min((uint32_t)ceil(bottom), sourceHeight);
		for (uint32_t sourceY = (uint32_t)top; sourceY < lastRow; ++sourceY)
		{
			float weight = (float)(std::min(bottom, sourceY + 1.0) - std::max(top, (double)sourceY));
			const uint8_t* in = source + sourceY * sourceRowBytes;
			for (size_t i = 0; i < sourceRowBytes; ++i)
			{
				row[i] += weight * in[i];
			}
		}

		for (uint32_t x = 0; x < width; ++x)
		{
			double left = x * xRatio;
			double right = left + xRatio;
			uint32_t lastColumn = std::min((uint32_t)ceil(right), sourceWidth);
			for (int channel = 0; channel < channels; ++channel)
			{
				double sum = 0.0;
				for (uint32_t sourceX = (uint32_t)left; sourceX < lastColumn; ++sourceX)
				{
					double weight = std::min(right, sourceX + 1.0) - std::max(left, (double)sourceX);
					sum += weight * row[sourceX * channels + channel];
				}
				// The half rounds to nearest, and the limit below keeps float error from carrying
				// a white pixel past 255, which would not fit the byte.
				double value = sum / area + 0.5;
				*out++ = value >= 255.0 ? 255 : (uint8_t)value;
			}
		}
	}
	return result;
}

// The pixels turned upright: orientation kDown turns half round, kLeft a
// quarter anticlockwise, kRight and kUnknown a quarter clockwise.
uint8_t*
TurnUpright(const uint8_t* source, uint32_t width, uint32_t height, int channels,
	PlatformBitmap::Orientation orientation)
{
	uint8_t* result = static_cast<uint8_t*>(malloc((size_t)width * height * channels));
	if (!result) { return nullptr; }

	// Everything except kDown counts as sideways, and kUp would fall into the clockwise default
	// below, so callers must rule out an upright picture first.
	bool isSideways = orientation != PlatformBitmap::kDown;
	uint32_t uprightWidth = isSideways ? height : width;
	uint32_t uprightHeight = isSideways ? width : height;
	for (uint32_t y = 0; y < height; ++y)
	{
		for (uint32_t x = 0; x < width; ++x)
		{
			uint32_t toX, toY;
			switch (orientation)
			{
				case PlatformBitmap::kDown:
					toX = width - 1 - x;
					toY = height - 1 - y;
					break;
				// For a picture 3 wide and 2 high, the top left pixel goes to (0, 2), the bottom
				// left of the 2 by 3 result.
				case PlatformBitmap::kLeft:
					toX = y;
					toY = uprightHeight - 1 - x;
					break;
				// For the same 3 by 2 picture, the top left pixel goes to (1, 0), the top right of
				// the result.
				default:
					toX = uprightWidth - 1 - y;
					toY = x;
					break;
			}
			memcpy(result + ((size_t)toY * uprightWidth + toX) * channels,
				source + ((size_t)y * width + x) * channels, channels);
		}
	}
	return result;
}

// Red, green, blue, alpha bytes of a bitmap's pixels: masks become gray,
// formats without alpha opaque. Null for formats without colour channels.
uint8_t*
ToRGBA(const uint8_t* bits, uint32_t width, uint32_t height, PlatformBitmap::Format format)
{
	uint32_t pixelBytes = PlatformBitmap::BytesPerPixel(format);
	int alpha, red, green, blue;
	PlatformBitmap::GetColorByteIndexesFor(format, alpha, red, green, blue);
	bool isMask = format == PlatformBitmap::kMask;
	// A negative index means that the format lacks the channel. Masks pass regardless, since their
	// single byte is read for red, green and blue alike.
	if (!isMask && red < 0) { return nullptr; }

	size_t count = (size_t)width * height;
	uint8_t* result = static_cast<uint8_t*>(malloc(count * 4));
	if (!result) { return nullptr; }

	uint8_t* out = result;
	for (const uint8_t* in = bits; count > 0; --count, in += pixelBytes, out += 4)
	{
		out[0] = in[isMask ? 0 : red];
		out[1] = in[isMask ? 0 : green];
		out[2] = in[isMask ? 0 : blue];
		out[3] = alpha < 0 ? 255 : in[alpha];
	}
	return result;
}

bool
WriteImage(const char* path, bool isPNG, uint32_t width, uint32_t height, const uint8_t* rgba, float quality)
{
	if (isPNG)
	{
		return Kav_WritePNG(path, (int)width, (int)height, rgba, (int)width * 4);
	}

	// The JPEG writer is given a whole number from 0 to 100: 0.856 becomes 86, and values outside
	// 0 to 1 are limited. PNG output ignores the quality.
	float clamped = quality < 0.0f ? 0.0f : (quality > 1.0f ? 1.0f : quality);
	char message[kMessageSize] = "";
	if (Kav_WriteJPEG(path, width, height, rgba, (int)(clamped * 100.0f + 0.5f), message, sizeof(message)))
	{
		return true;
	}
	Kav_Log("WARNING: Could not write the JPEG file '%s': %s\n", path, message);
	return false;
}

} // namespace

bool
LinuxFileBitmap::Save(PlatformBitmap& bitmap, const char* path, float quality, Kav_Allocator* allocator)
{
	if (Kav_StringIsEmpty(path)) { return false; }

	uint32_t width = bitmap.Width();
	uint32_t height = bitmap.Height();
	const uint8_t* bits = static_cast<const uint8_t*>(bitmap.GetBits(allocator));
	uint8_t* rgba = bits && width > 0 && height > 0 ? ToRGBA(bits, width, height, bitmap.GetFormat()) : nullptr;
	// rgba is a separate copy, so the bitmap's own pixels can go now; bits must not be read after
	// this.
	bitmap.FreeBits();
	if (!rgba)
	{
		Kav_Log("WARNING: Could not save an image to '%s': the bitmap has no pixels to save\n", path);
		return false;
	}

	if (bitmap.DegreesToUprightBits() != 0)
	{
		uint8_t* turned = TurnUpright(rgba, width, height, 4, bitmap.GetOrientation());
		// A quarter turn exchanges the sides and a half turn does not. If the turn ran out of
		// memory, rgba becomes null below and nothing is written.
		if (turned && bitmap.GetOrientation() != kDown)
		{
			std::swap(width, height);
		}
		free(rgba);
		rgba = turned;
	}

	// The picture is written beside the target and renamed only when complete, so a failed save
	// leaves an existing file as it was.
	std::string partial = std::string(path) + ".partial";
	// Taken from the final path, because the partial name no longer ends in the picture's
	// extension.
	bool isPNG = Kav_StringEndsWithNoCase(path, ".png");
	bool isWritten = rgba && WriteImage(partial.c_str(), isPNG, width, height, rgba, quality);
	free(rgba);
	if (isWritten && rename(partial.c_str(), path) == 0) { return true; }

	if (isWritten)
	{
		// Logged before the remove below, which could change errno.
		Kav_Log("WARNING: Could not save an image to '%s': %s\n", path, strerror(errno));
	}
	remove(partial.c_str());
	return false;
}

LinuxFileBitmap::Limits::Limits() :
	maxTextureSize(0),
	screenWidth(0),
	screenHeight(0)
{
}

LinuxFileBitmap::LinuxFileBitmap(const char* path, bool isMask, const Limits& limits) :
	fPath(path ? path : ""),
	fKind(kUnreadable),
	fImageWidth(0),
	fImageHeight(0),
	fBits(nullptr),
	fScale(-1.0f),
	fOrientation(kUp),
	fProperties(kPremultiplied),
	fIsMask(isMask),
	fHasFailed(false),
	fLimits(limits)
{
	// The order matters: CalculateScale needs the kind and size that ReadHeader finds.
	ReadHeader();
	CalculateScale();
}

LinuxFileBitmap::~LinuxFileBitmap()
{
	free(fBits);
}

bool
LinuxFileBitmap::ReadJPEGHeader(char* message, size_t messageSize)
{
	int exifOrientation = 1;
	if (!Kav_ReadJPEGHeader(fPath.c_str(), fImageWidth, fImageHeight, exifOrientation, message, messageSize))
	{
		return false;
	}
	fOrientation = OrientationForExif(exifOrientation);
	return true;
}

void
LinuxFileBitmap::ReadHeader()
{
	char message[kMessageSize] = "";
	bool isRead = false;

	unsigned char signature[8] = { 0 };
	FILE* file = RegularFile::OpenStream(fPath.c_str());
	if (!file)
	{
		snprintf(message, sizeof(message), "%s", strerror(errno));
	}
	else
	{
		size_t length = fread(signature, 1, sizeof(signature), file);
		fclose(file);

		// The first bytes decide the format, not the file name, so a JPEG named .png still loads
		// as a JPEG.
		static const unsigned char kPNGSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
		static const unsigned char kJPEGSignature[3] = { 0xFF, 0xD8, 0xFF };
		if (length == sizeof(kPNGSignature) && memcmp(signature, kPNGSignature, sizeof(kPNGSignature)) == 0)
		{
			fKind = kPNG;
			isRead = Kav_ReadPNGHeader(fPath.c_str(), fImageWidth, fImageHeight, message, sizeof(message));
		}
		else if (length >= sizeof(kJPEGSignature) && memcmp(signature, kJPEGSignature, sizeof(kJPEGSignature)) == 0)
		{
			fKind = kJPEG;
			isRead = ReadJPEGHeader(message, sizeof(message));
		}
		else
		{
			snprintf(message, sizeof(message), "not a PNG or JPEG file");
		}
	}

	// Multiplied in 64 bits, since 70000 x 70000 = 4900000000 would wrap in 32 bits and could slip
	// under the limit.
	if (isRead && (uint64_t)fImageWidth * fImageHeight > kMaxPixels)
	{
		snprintf(message, sizeof(message), "the picture has too many pixels (%u x %u)", fImageWidth, fImageHeight);
		isRead = false;
	}
	if (isRead) { return; }

	Kav_Log("WARNING: Could not read image '%s': %s\n", fPath.c_str(), message);
	// From here the bitmap counts as empty: its sizes are 0, no scale is calculated and GetBits
	// returns null without trying to decode.
	fKind = kUnreadable;
	fImageWidth = 0;
	fImageHeight = 0;
	fOrientation = kUp;
}

// The decoded size fits a box: the maximum texture size at full resolution,
// else the screen rounded up to powers of two, turned to the picture's shape.
void
LinuxFileBitmap::CalculateScale()
{
	// Negative means that no reduction is needed; Scaled, WasScaled and GetScale all test for a
	// positive value.
	fScale = -1.0f;
	if (fKind == kUnreadable) { return; }

	long maxSize = fLimits.maxTextureSize;
	bool hasMaxSize = maxSize > 0;
	uint32_t width = fImageWidth;
	uint32_t height = fImageHeight;
	uint32_t boxWidth, boxHeight;
	if (IsProperty(kFullResolution))
	{
		if (!hasMaxSize || (width <= (uint32_t)maxSize && height <= (uint32_t)maxSize)) { return; }

		Kav_Log("WARNING: Image size (%ld,%ld) exceeds max texture dimension (%ld). Image will be resized to fit.\n",
			(long)width, (long)height, maxSize);
		boxWidth = boxHeight = (uint32_t)maxSize;
	}
	else
	{
		bool hasScreen = fLimits.screenWidth > 0 && fLimits.screenHeight > 0;
		// A 720 x 1280 screen gives a 1024 x 2048 box. For a 4000 x 3000 picture it is turned to
		// 2048 x 1024, and the smaller ratio, 1024 / 3000, gives about 1365 x 1024, provided the
		// maximum texture size does not shrink the box.
		boxWidth = hasScreen ? NextPowerOfTwo(fLimits.screenWidth) : width;
		boxHeight = hasScreen ? NextPowerOfTwo(fLimits.screenHeight) : height;
		if (hasMaxSize)
		{
			boxWidth = std::min(boxWidth, (uint32_t)maxSize);
			boxHeight = std::min(boxHeight, (uint32_t)maxSize);
		}
	}

	if ((width > height && boxWidth < boxHeight) || (width < height && boxWidth > boxHeight))
	{
		std::swap(boxWidth, boxHeight);
	}
	// A picture that already fits is never enlarged. The smaller ratio makes both sides fit while
	// keeping the proportions.
	if (width > boxWidth || height > boxHeight)
	{
		fScale = std::min((float)boxWidth / width, (float)boxHeight / height);
	}
}

bool
LinuxFileBitmap::IsSideways() const
{
	// Both signs count, since a quarter turn either way exchanges width and height.
	int degrees = CalculateRotation(fOrientation, kUp);
	return degrees == 90 || degrees == -90;
}

// Truncated, allowing for the float's rounding, and never below one pixel: a
// thin picture must not vanish.
uint32_t
LinuxFileBitmap::Scaled(uint32_t size) const
{
	if (fScale <= 0.0f || size == 0) { return size; }

	uint32_t scaled = (uint32_t)(size * (double)fScale + 0.01);
	return scaled > 0 ? scaled : 1;
}

uint32_t
LinuxFileBitmap::Width() const
{
	// With kUprightBits GetBits turns the pixels, so the size reported has to be the turned one;
	// otherwise it is the size as stored in the file.
	return IsProperty(kUprightBits) ? UprightWidth() : Scaled(fImageWidth);
}

uint32_t
LinuxFileBitmap::Height() const
{
	return IsProperty(kUprightBits) ? UprightHeight() : Scaled(fImageHeight);
}

uint32_t
LinuxFileBitmap::UprightWidth() const
{
	return Scaled(IsSideways() ? fImageHeight : fImageWidth);
}

uint32_t
LinuxFileBitmap::UprightHeight() const
{
	return Scaled(IsSideways() ? fImageWidth : fImageHeight);
}

PlatformBitmap::Format
LinuxFileBitmap::GetFormat() const
{
	return fIsMask ? kMask : kPremultipliedRGBA;
}

bool
LinuxFileBitmap::WasScaled() const
{
	return fScale > 0.0f;
}

float
LinuxFileBitmap::GetScale() const
{
	return fScale > 0.0f ? fScale : 1.0f;
}

bool
LinuxFileBitmap::IsProperty(PropertyMask mask) const
{
	// A mask with several bits answers true when at least one of them is set.
	return (fProperties & mask) != 0;
}

// Premultiplication cannot be turned off. A change of size or turn makes the
// decoded pixels stale.
void
LinuxFileBitmap::SetProperty(PropertyMask mask, bool newValue)
{
	// Taking the premultiplied bit out of the mask keeps it set whatever the caller asks; a call
	// for that bit alone ends here.
	unsigned int changeable = mask & ~kPremultiplied;
	if (!changeable) { return; }

	uint8_t old = fProperties;
	fProperties = newValue ? (old | changeable) : (old & ~changeable);
	if (changeable & kFullResolution)
	{
		CalculateScale();
	}
	// The exclusive or leaves only the bits that flipped, so setting a property to the value it
	// already has keeps the decoded pixels.
	if ((old ^ fProperties) & (kFullResolution | kUprightBits))
	{
		FreeBits();
	}
}

// The file's pixels at the stored (unturned) size, premultiplied or folded
// into a mask.
uint8_t*
LinuxFileBitmap::DecodePixels(uint32_t width, uint32_t height, char* message, size_t messageSize) const
{
	uint32_t decodedWidth = 0;
	uint32_t decodedHeight = 0;
	// Only the JPEG decoder is told the wanted size. Either decoder may return another size, which
	// BoxScale then corrects.
	uint8_t* pixels = fKind == kPNG
		? Kav_DecodePNG(fPath.c_str(), fIsMask, kMaxPixels, decodedWidth, decodedHeight, message, messageSize)
		: Kav_DecodeJPEG(fPath.c_str(), fIsMask, width, height, kMaxPixels, decodedWidth, decodedHeight, message, messageSize);
	if (!pixels) { return nullptr; }

	size_t count = (size_t)decodedWidth * decodedHeight;
	int channels = fIsMask ? 1 : 4;
	// Only PNG pixels get an alpha step; JPEG pixels are used as decoded.
	if (fIsMask && fKind == kPNG)
	{
		FoldAlphaIntoGray(pixels, count);
	}
	else if (!fIsMask && fKind == kPNG)
	{
		Premultiply(pixels, count);
	}
	if (decodedWidth == width && decodedHeight == height) { return pixels; }

	// Scaling comes after the alpha step on purpose: averaging colours not yet multiplied would
	// let those of transparent pixels bleed into their neighbours.
	uint8_t* scaled = BoxScale(pixels, decodedWidth, decodedHeight, channels, width, height);
	free(pixels);
	if (!scaled)
	{
		snprintf(message, messageSize, "not enough memory for the pixels");
	}
	return scaled;
}

void*
LinuxFileBitmap::GetBits(Kav_Allocator* context)
{
	// Repeated calls return the cached pixels, or null once the file proved unreadable or failed
	// to decode.
	if (fBits || fKind == kUnreadable || fHasFailed) { return fBits; }

	char message[kMessageSize] = "";
	uint32_t width = Scaled(fImageWidth);
	uint32_t height = Scaled(fImageHeight);
	uint8_t* pixels = DecodePixels(width, height, message, sizeof(message));
	if (pixels && IsProperty(kUprightBits) && fOrientation != kUp)
	{
		// Takes the size before the turn. The result is a new buffer, so the unturned one is freed
		// whether or not the turn worked.
		uint8_t* turned = TurnUpright(pixels, width, height, fIsMask ? 1 : 4, fOrientation);
		free(pixels);
		pixels = turned;
		if (!pixels)
		{
			snprintf(message, sizeof(message), "not enough memory for the pixels");
		}
	}
	if (!pixels)
	{
		Kav_Log("WARNING: Could not decode image '%s': %s\n", fPath.c_str(), message);
		// Remembered so that later calls neither decode nor log the same failure again.
		fHasFailed = true;
		return nullptr;
	}
	// The bitmap keeps ownership: callers must not free the pixels, nor use them after FreeBits or
	// a property change that drops them.
	fBits = pixels;
	return fBits;
}

void
LinuxFileBitmap::FreeBits()
{
	free(fBits);
	// Null makes the next GetBits decode again and keeps the destructor from freeing the same
	// memory twice.
	fBits = nullptr;
}

} // namespace Kav
