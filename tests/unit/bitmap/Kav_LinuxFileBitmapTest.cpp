/*
 * Exercises the decoding of PNG and JPEG files into bitmaps, and the saving of bitmaps back to
 * files, on pictures written to a temporary directory. Ordinary PNGs come from libpng; those with
 * missing pixel data or 16-bit samples are put together chunk by chunk. A test builds a file,
 * constructs a bitmap from it, checks its size and then calls GetBits for the pixels, so header
 * handling and decoding can be told apart.
 */
#include "Kav_LinuxFileBitmap.h"

#include "Kav_BufferBitmap.h"
#include "Kav_File.h"
#include "Kav_LinuxJPEG.h"
#include "Kav_LinuxPlatform.h"

#include "JPEGTestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

using Kav::BufferBitmap;
using Kav::LinuxFileBitmap;
using Kav::PlatformBitmap;

namespace
{

typedef std::vector<uint8_t> Bytes;

// The ASSERT macros return from the enclosing function, so this has to be void, and a failure here
// does not end the calling test. Empty contents still create the file.
void
WriteFile(const std::string& path, const Bytes& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	ASSERT_NE(nullptr, file) << path;
	if (!bytes.empty())
	{
		fwrite(bytes.data(), 1, bytes.size(), file);
	}
	fclose(file);
}

// A file that cannot be opened gives the same empty result as an empty one, which lets a test show
// that a file is absent or has no content.
Bytes
ReadFile(const std::string& path)
{
	Bytes bytes;
	FILE* file = fopen(path.c_str(), "rb");
	if (!file) { return bytes; }
	int c;
	while ((c = fgetc(file)) != EOF) { bytes.push_back((uint8_t)c); }
	fclose(file);
	return bytes;
}

// format: PNG_FORMAT_RGBA or PNG_FORMAT_GA.
void
WritePNG(const std::string& path, uint32_t width, uint32_t height, png_uint_32 format, const Bytes& pixels)
{
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = width;
	image.height = height;
	image.format = format;
	ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

// Adds a chunk as length, four-character type, data and CRC, with both numbers big-endian. A chunk
// without data, such as IEND, takes 12 bytes.
void
AppendChunk(Bytes& file, const char* type, const Bytes& data)
{
	uint32_t length = (uint32_t)data.size();
	Bytes chunk = { (uint8_t)(length >> 24), (uint8_t)(length >> 16), (uint8_t)(length >> 8), (uint8_t)length };
	chunk.insert(chunk.end(), type, type + 4);
	chunk.insert(chunk.end(), data.begin(), data.end());
	// The CRC covers the type and the data but not the length, hence the 4 bytes skipped at the
	// front.
	uint32_t crc = (uint32_t)crc32(0, chunk.data() + 4, (uInt)(chunk.size() - 4));
	Bytes crcBytes = { (uint8_t)(crc >> 24), (uint8_t)(crc >> 16), (uint8_t)(crc >> 8), (uint8_t)crc };
	chunk.insert(chunk.end(), crcBytes.begin(), crcBytes.end());
	file.insert(file.end(), chunk.begin(), chunk.end());
}

// A PNG whose pixel data stops after the first byte: its size can be read,
// the pixels cannot be decoded.
Bytes
HeaderOnlyPNG(uint32_t width, uint32_t height)
{
	Bytes file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
	Bytes header = {
		(uint8_t)(width >> 24), (uint8_t)(width >> 16), (uint8_t)(width >> 8), (uint8_t)width,
		(uint8_t)(height >> 24), (uint8_t)(height >> 16), (uint8_t)(height >> 8), (uint8_t)height,
		8, 6, 0, 0, 0
	};
	AppendChunk(file, "IHDR", header);
	Bytes data(64);
	uLongf length = data.size();
	// The single deflated byte is the filter type of the first row. The zlib stream itself is
	// valid, so decoding fails for lack of data: an 8 pixel wide row would need 1 + 8 x 4 = 33
	// bytes.
	const Bytes filter(1, 0);
	compress(data.data(), &length, filter.data(), filter.size());
	data.resize(length);
	AppendChunk(file, "IDAT", data);
	AppendChunk(file, "IEND", Bytes());
	return file;
}

// A PNG of 16-bit samples (big-endian in the file), optionally with a gAMA
// chunk (gamma x 100000; 0 for none). colorType: 0 gray, 2 RGB, 4 gray and
// alpha, 6 RGBA.
Bytes
SixteenBitPNG(uint32_t width, uint32_t height, uint8_t colorType, const std::vector<uint16_t>& samples, uint32_t gamma)
{
	Bytes file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
	Bytes header = {
		(uint8_t)(width >> 24), (uint8_t)(width >> 16), (uint8_t)(width >> 8), (uint8_t)width,
		(uint8_t)(height >> 24), (uint8_t)(height >> 16), (uint8_t)(height >> 8), (uint8_t)height,
		16, colorType, 0, 0, 0
	};
	AppendChunk(file, "IHDR", header);
	if (gamma)
	{
		AppendChunk(file, "gAMA", Bytes{ (uint8_t)(gamma >> 24), (uint8_t)(gamma >> 16), (uint8_t)(gamma >> 8), (uint8_t)gamma });
	}
	// Samples per row, channels included: one RGB pixel gives 3 / 1 = 3. There must be at least
	// one per row, since the loop takes a remainder by it.
	size_t rowSamples = samples.size() / height;
	Bytes raw;
	for (size_t i = 0; i < samples.size(); ++i)
	{
		if (i % rowSamples == 0) { raw.push_back(0); }
		raw.push_back((uint8_t)(samples[i] >> 8));
		raw.push_back((uint8_t)samples[i]);
	}
	Bytes data(compressBound(raw.size()));
	uLongf length = data.size();
	compress(data.data(), &length, raw.data(), raw.size());
	data.resize(length);
	AppendChunk(file, "IDAT", data);
	AppendChunk(file, "IEND", Bytes());
	return file;
}

// Expects rows packed without padding, so width must be that of the pixels in bits after any
// scaling or turning. Pixel (8, 8) of a 16 wide RGBA picture starts at byte (8 x 16 + 8) x 4 =
// 544.
Bytes
Pixel(const void* bits, uint32_t width, uint32_t x, uint32_t y, int channels)
{
	const uint8_t* p = static_cast<const uint8_t*>(bits) + ((size_t)y * width + x) * channels;
	return Bytes(p, p + channels);
}

bool
IsNear(const Bytes& actual, const Bytes& expected, int tolerance)
{
	if (actual.size() != expected.size()) { return false; }
	for (size_t i = 0; i < actual.size(); ++i)
	{
		if (abs((int)actual[i] - (int)expected[i]) > tolerance) { return false; }
	}
	return true;
}

// Comparing text makes a failure print the values. The last number is followed by a space too, so
// expected strings must end with one.
std::string
Describe(const Bytes& bytes)
{
	std::string text;
	for (uint8_t b : bytes) { text += std::to_string(b) + " "; }
	return text;
}

class LinuxFileBitmapTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-bitmap-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
		}

		void TearDown() override
		{
			Kav_DeleteDirectory(fRoot.c_str());
		}

		std::string Path(const char* name) const { return fRoot + "/" + name; }

		// Loads with no size limits, as a colour picture unless asked.
		std::unique_ptr<LinuxFileBitmap> Load(const std::string& path, bool isMask = false) const
		{
			return std::unique_ptr<LinuxFileBitmap>(new LinuxFileBitmap(path.c_str(), isMask, LinuxFileBitmap::Limits()));
		}

		std::string fRoot;
};

TEST_F(LinuxFileBitmapTest, PNGWithAlphaDecodesToPremultipliedRGBA)
{
	Bytes pixels = {
		255, 0, 0, 128,
		200, 100, 50, 64,
		10, 20, 30, 0,
		1, 2, 3, 255
	};
	WritePNG(Path("alpha.png"), 4, 1, PNG_FORMAT_RGBA, pixels);

	auto bitmap = Load(Path("alpha.png"));
	EXPECT_EQ(4u, bitmap->Width());
	EXPECT_EQ(1u, bitmap->Height());
	EXPECT_EQ(PlatformBitmap::kPremultipliedRGBA, bitmap->GetFormat());
	EXPECT_FALSE(bitmap->WasScaled());

	// The decoded format is premultiplied, so the request to clear the property is expected to
	// have no effect.
	bitmap->SetProperty(PlatformBitmap::kPremultiplied, false);
	EXPECT_TRUE(bitmap->IsProperty(PlatformBitmap::kPremultiplied));

	// Each colour is multiplied by alpha / 255 and rounded to nearest: 50 x 64 / 255 = 12.55 gives
	// 13. Zero alpha clears the colour and alpha 255 leaves it unchanged.
	Bytes expected = {
		128, 0, 0, 128,
		50, 25, 13, 64,
		0, 0, 0, 0,
		1, 2, 3, 255
	};
	const uint8_t* bits = static_cast<const uint8_t*>(bitmap->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	EXPECT_EQ(Describe(expected), Describe(Bytes(bits, bits + 16)));

	// Freed pixels are decoded again on demand.
	bitmap->FreeBits();
	bits = static_cast<const uint8_t*>(bitmap->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	EXPECT_EQ(Describe(expected), Describe(Bytes(bits, bits + 16)));
}

TEST_F(LinuxFileBitmapTest, MasksHoldLuminanceTimesAlpha)
{
	// Pairs of gray and alpha. The first gives 200 x 128 / 255 = 100.4, stored as 100; the fourth
	// has gray 90 but alpha 0, so it gives 0.
	Bytes grayAlpha = { 200, 128, 255, 255, 0, 255, 90, 0, 255, 51 };
	WritePNG(Path("mask.png"), 5, 1, PNG_FORMAT_GA, grayAlpha);

	auto mask = Load(Path("mask.png"), true);
	EXPECT_EQ(PlatformBitmap::kMask, mask->GetFormat());
	EXPECT_EQ(1u, mask->GetByteAlignment());
	const uint8_t* bits = static_cast<const uint8_t*>(mask->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	EXPECT_EQ("100 255 0 0 51 ", Describe(Bytes(bits, bits + 5)));

	// A colour JPEG as a mask: its luminance.
	Bytes gray(16 * 16 * 3, 120);
	ASSERT_TRUE(WriteJPEG(Path("gray.jpg"), 16, 16, gray, 0));
	auto jpegMask = Load(Path("gray.jpg"), true);
	bits = static_cast<const uint8_t*>(jpegMask->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	EXPECT_NEAR(120, bits[8 * 16 + 8], 2);
}

TEST_F(LinuxFileBitmapTest, SixteenBitPNGSamplesAreScaledAsTheyAre)
{
	// Without gamma information the samples hold the same encoding as 8-bit
	// ones; a file that declares itself linear is still converted.
	const uint32_t kLinear = 100000;
	struct Case
	{
			const char* name;
			uint8_t colorType;
			std::vector<uint16_t> samples;
			uint32_t gamma;
			bool isMask;
			Bytes expected;
	};
	// Scaling divides by 257 and rounds, so 0x8080 becomes 128 and 0x0081 (129 / 257 = 0.502)
	// becomes 1, where taking the high byte would give 0. Alpha then multiplies: 192 x 128 / 255 =
	// 96. The linear file is encoded with the power 1 / 2.2, which turns 0x8080, 0.502 of full
	// scale, into 186.
	const Case cases[] = {
		{ "rgb", 2, { 0x8080, 0x4040, 0xC0C0 }, 0, false, { 128, 64, 192, 255 } },
		{ "rgba", 6, { 0x8080, 0x4040, 0xC0C0, 0x8080 }, 0, false, { 64, 32, 96, 128 } },
		{ "gray", 0, { 0x4040 }, 0, false, { 64, 64, 64, 255 } },
		{ "gray mask", 0, { 0x4040 }, 0, true, { 64 } },
		{ "gray alpha mask", 4, { 0x8080, 0x8080 }, 0, true, { 64 } },
		{ "extremes", 2, { 0x0000, 0xFFFF, 0x0081 }, 0, false, { 0, 255, 1, 255 } },
		{ "declared linear", 2, { 0x8080, 0x4040, 0xC0C0 }, kLinear, false, { 186, 136, 224, 255 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string path = Path("deep.png");
		WriteFile(path, SixteenBitPNG(1, 1, c.colorType, c.samples, c.gamma));

		auto bitmap = Load(path, c.isMask);
		ASSERT_EQ(1u, bitmap->Width());
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap->GetBits(nullptr));
		ASSERT_NE(nullptr, bits);
		EXPECT_EQ(Describe(c.expected), Describe(Bytes(bits, bits + c.expected.size())));
	}
}

TEST_F(LinuxFileBitmapTest, PrintJPEGsDecodeFromTheirInks)
{
	// Inks for red 64, green 128, blue 192 under half black; Adobe's files
	// store every ink inverted.
	const Bytes inks = { 191, 127, 63, 128 };
	const Bytes inverted = { 64, 128, 192, 127 };
	// Colour times the light that black lets through: 64 x 127 / 255 = 31.9, 128 x 127 / 255 =
	// 63.7 and 192 x 127 / 255 = 95.6, each rounded.
	const Bytes expected = { 32, 64, 96, 255 };
	struct Case
	{
			const char* name;
			J_COLOR_SPACE colorSpace;
			bool adobeMarker;
			const Bytes& stored;
	};
	const Case cases[] = {
		{ "Adobe CMYK", JCS_CMYK, true, inverted },
		{ "Adobe YCCK", JCS_YCCK, true, inverted },
		{ "plain CMYK", JCS_CMYK, false, inks },
	};
	const uint32_t size = 16;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Bytes pixels;
		for (uint32_t i = 0; i < size * size; ++i) { pixels.insert(pixels.end(), c.stored.begin(), c.stored.end()); }
		std::string path = Path("print.jpg");
		ASSERT_TRUE(WriteInkJPEG(path, size, size, pixels, c.colorSpace, c.adobeMarker)) << path;

		auto bitmap = Load(path);
		ASSERT_EQ(size, bitmap->Width());
		const void* bits = bitmap->GetBits(nullptr);
		ASSERT_NE(nullptr, bits);
		Bytes pixel = Pixel(bits, size, 8, 8, 4);
		EXPECT_TRUE(IsNear(pixel, expected, 2)) << Describe(pixel);

		auto mask = Load(path, true);
		const void* maskBits = mask->GetBits(nullptr);
		ASSERT_NE(nullptr, maskBits);
		// 0.299 x 32 + 0.587 x 64 + 0.114 x 96
		EXPECT_NEAR(58, Pixel(maskBits, size, 8, 8, 1)[0], 2);
	}

	// The camera's in-memory decoder takes the same path.
	Bytes file = ReadFile(Path("print.jpg"));
	uint32_t width = 0, height = 0;
	char message[256] = "";
	uint8_t* decoded = Kav_DecodeJPEGMemory(file.data(), file.size(), 1 << 20, width, height, message, sizeof(message));
	ASSERT_NE(nullptr, decoded) << message;
	EXPECT_TRUE(IsNear(Pixel(decoded, width, 8, 8, 4), expected, 2)) << Describe(Pixel(decoded, width, 8, 8, 4));
	// The decoder hands the buffer over to the caller, who must release it with free().
	free(decoded);
}

TEST_F(LinuxFileBitmapTest, JPEGOrientationTurnsThePixelsWhenAsked)
{
	// Red above blue, 32 x 16.
	const uint32_t width = 32, height = 16;
	Bytes rgb(width * height * 3);
	for (uint32_t i = 0; i < width * height; ++i)
	{
		bool isTop = i / width < height / 2;
		rgb[3 * i] = isTop ? 255 : 0;
		rgb[3 * i + 2] = isTop ? 0 : 255;
	}

	struct Case
	{
			int exif;
			PlatformBitmap::Orientation orientation;
			uint32_t uprightWidth, uprightHeight;
			uint32_t redX, redY, blueX, blueY;
	};
	// With EXIF 6 the stored top belongs on the right, so red is found at x 14 of 16; with 8 it
	// belongs on the left, at x 1; with 3 the picture is upside down. The turn for 6 is reported
	// as kUnknown, yet it swaps width and height just as kLeft does.
	const Case cases[] = {
		{ 1, PlatformBitmap::kUp, 32, 16, 16, 1, 16, 14 },
		{ 6, PlatformBitmap::kUnknown, 16, 32, 14, 16, 1, 16 },
		{ 8, PlatformBitmap::kLeft, 16, 32, 1, 16, 14, 16 },
		{ 3, PlatformBitmap::kDown, 32, 16, 16, 14, 16, 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE("EXIF orientation " + std::to_string(c.exif));
		std::string path = Path("turned.jpg");
		ASSERT_TRUE(WriteJPEG(path, width, height, rgb, c.exif)) << path;

		auto bitmap = Load(path);
		EXPECT_EQ(c.orientation, bitmap->GetOrientation());
		// Until upright bits are asked for, Width and Height describe the stored pixels, while the
		// upright size already takes the turn into account.
		EXPECT_EQ(width, bitmap->Width());
		EXPECT_EQ(height, bitmap->Height());
		EXPECT_EQ(c.uprightWidth, bitmap->UprightWidth());
		EXPECT_EQ(c.uprightHeight, bitmap->UprightHeight());

		// Changes the reported size at once, before any pixels are decoded; rows must then be read
		// with the upright width.
		bitmap->SetProperty(PlatformBitmap::kUprightBits, true);
		ASSERT_EQ(c.uprightWidth, bitmap->Width());
		ASSERT_EQ(c.uprightHeight, bitmap->Height());
		const void* bits = bitmap->GetBits(nullptr);
		ASSERT_NE(nullptr, bits);
		Bytes red = Pixel(bits, c.uprightWidth, c.redX, c.redY, 4);
		Bytes blue = Pixel(bits, c.uprightWidth, c.blueX, c.blueY, 4);
		EXPECT_TRUE(IsNear(red, Bytes{ 255, 0, 0, 255 }, 40)) << Describe(red);
		EXPECT_TRUE(IsNear(blue, Bytes{ 0, 0, 255, 255 }, 40)) << Describe(blue);
	}
}

TEST_F(LinuxFileBitmapTest, LargePicturesFitTheirBox)
{
	struct Case
	{
			uint32_t width, height;
			int screenWidth, screenHeight, maxTextureSize;
			bool isFullResolution;
			uint32_t expectedWidth, expectedHeight;
			const char* warning;
	};
	// The box is the screen size with each side rounded up to a power of two, so 320 x 480 gives
	// 512 x 512. The smaller ratio wins: 4000 x 3000 in 2048 x 1024 takes 1024 / 3000, which gives
	// 1365 x 1024. Full resolution ignores the box, and exceeding the maximum texture size is then
	// reported.
	const Case cases[] = {
		// Screen box (1024, 2048) turned to the landscape photo.
		{ 4000, 3000, 750, 1334, 4096, false, 1365, 1024, nullptr },
		{ 4000, 3000, 750, 1334, 4096, true, 4000, 3000, nullptr },
		{ 2048, 1024, 320, 480, 4096, false, 512, 256, nullptr },
		{ 2048, 1024, 320, 480, 4096, true, 2048, 1024, nullptr },
		{ 2048, 1024, 320, 480, 1024, true, 1024, 512,
			"WARNING: Image size (2048,1024) exceeds max texture dimension (1024). Image will be resized to fit." },
		{ 300, 200, 320, 480, 4096, false, 300, 200, nullptr },
		// A thin picture keeps at least one pixel.
		{ 10000, 1, 320, 480, 4096, false, 512, 1, nullptr },
		// No screen size: only the maximum texture size limits.
		{ 100, 100, 0, 0, 64, false, 64, 64, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height)
			+ (c.isFullResolution ? " full" : "") + " max " + std::to_string(c.maxTextureSize));
		std::string path = Path("big.png");
		// The size comes from the header alone, so large pictures can be tested without any pixels
		// being written or decoded.
		WriteFile(path, HeaderOnlyPNG(c.width, c.height));

		LinuxFileBitmap::Limits limits;
		limits.maxTextureSize = c.maxTextureSize;
		limits.screenWidth = c.screenWidth;
		limits.screenHeight = c.screenHeight;
		testing::internal::CaptureStdout();
		LinuxFileBitmap bitmap(path.c_str(), false, limits);
		bitmap.SetProperty(PlatformBitmap::kFullResolution, c.isFullResolution);
		std::string log = testing::internal::GetCapturedStdout();

		EXPECT_EQ(c.expectedWidth, bitmap.Width());
		EXPECT_EQ(c.expectedHeight, bitmap.Height());
		EXPECT_EQ(c.expectedWidth != c.width, bitmap.WasScaled());
		if (c.warning)
		{
			EXPECT_NE(std::string::npos, log.find(c.warning)) << log;
		}
		else
		{
			// Fitting to the screen box, or to the texture limit without full resolution, is
			// expected to stay silent.
			EXPECT_EQ(std::string::npos, log.find("exceeds")) << log;
		}
	}
}

TEST_F(LinuxFileBitmapTest, DownscalingAveragesTheCoveredPixels)
{
	// Opaque white left half, transparent right half; then columns of white
	// and black that average to mid gray.
	const uint32_t width = 1024, height = 512;
	Bytes halves(width * height * 4, 0);
	for (uint32_t y = 0; y < height; ++y)
	{
		// Half of a row's width x 4 bytes, which is 512 opaque white pixels; the rest keeps the
		// zeros it was created with.
		memset(&halves[(size_t)y * width * 4], 255, width * 2);
	}
	WritePNG(Path("halves.png"), width, height, PNG_FORMAT_RGBA, halves);

	LinuxFileBitmap::Limits limits;
	limits.screenWidth = limits.screenHeight = 128;
	LinuxFileBitmap bitmap(Path("halves.png").c_str(), false, limits);
	ASSERT_EQ(128u, bitmap.Width());
	ASSERT_EQ(64u, bitmap.Height());
	EXPECT_FLOAT_EQ(0.125f, bitmap.GetScale());
	const void* bits = bitmap.GetBits(nullptr);
	ASSERT_NE(nullptr, bits);
	// Column 63 covers source columns 504 to 511, all white, and column 64 covers 512 to 519, all
	// transparent. The exact values show that no neighbour outside the covered block is mixed in.
	EXPECT_EQ("255 255 255 255 ", Describe(Pixel(bits, 128, 63, 10, 4)));
	EXPECT_EQ("0 0 0 0 ", Describe(Pixel(bits, 128, 64, 10, 4)));

	Bytes stripes = { 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255 };
	stripes.insert(stripes.end(), stripes.begin(), stripes.end());
	WritePNG(Path("stripes.png"), 4, 2, PNG_FORMAT_RGBA, stripes);
	// A 1 x 1 box scales the 4 x 2 picture by 1 / 4; the height of 0.5 is kept at one pixel.
	limits.screenWidth = limits.screenHeight = 1;
	LinuxFileBitmap gray(Path("stripes.png").c_str(), false, limits);
	ASSERT_EQ(1u, gray.Width());
	ASSERT_EQ(1u, gray.Height());
	bits = gray.GetBits(nullptr);
	ASSERT_NE(nullptr, bits);
	// Four of the eight source pixels are white, so the mean is 4 x 255 / 8 = 127.5; alpha stays
	// 255 because they are all opaque.
	EXPECT_TRUE(IsNear(Pixel(bits, 1, 0, 0, 4), Bytes{ 128, 128, 128, 255 }, 1)) << Describe(Pixel(bits, 1, 0, 0, 4));
}

TEST_F(LinuxFileBitmapTest, DamagedFilesGiveNoPixelsAndAWarning)
{
	// Varied values compress poorly, so a cut at half the file falls in the pixel data and leaves
	// the header readable.
	Bytes noise(64 * 64 * 4);
	for (size_t i = 0; i < noise.size(); ++i) { noise[i] = (uint8_t)(i * 7919 >> 3); }
	WritePNG(Path("whole.png"), 64, 64, PNG_FORMAT_RGBA, noise);
	Bytes png = ReadFile(Path("whole.png"));
	Bytes rgbNoise(64 * 64 * 3);
	for (size_t i = 0; i < rgbNoise.size(); ++i) { rgbNoise[i] = (uint8_t)(i * 7919 >> 3); }
	ASSERT_TRUE(WriteJPEG(Path("whole.jpg"), 64, 64, rgbNoise, 0));
	Bytes jpeg = ReadFile(Path("whole.jpg"));

	// The CRC of the IHDR chunk starts at byte 8 + 4 + 4 + 13 = 29, after signature, length, type
	// and header data. Flipping every bit of a byte is sure to make it wrong.
	Bytes badHeaderCRC = png;
	badHeaderCRC[29] ^= 0xFF;
	Bytes badEntropy = jpeg;
	// Starts halfway and stops before the last two bytes, so the end marker stays. In JPEG data
	// 0xFF introduces a marker, so the decoder meets false ones.
	for (size_t i = jpeg.size() / 2; i < jpeg.size() - 2; i += 3) { badEntropy[i] = 0xFF; }
	Bytes jpegGarbage = { 0xFF, 0xD8, 0xFF, 0x00, 'n', 'o', 'p', 'e' };
	const char text[] = "this is not a picture";

	struct Case
	{
			const char* name;
			Bytes contents;
			// 0 x 0 when the header cannot be read, else the size and no pixels.
			uint32_t width;
			const char* warning;
	};
	// A width of 0 means that the header stage failed; 64 or 8 means that the size was read and
	// the pixels failed later. The huge picture, 10 billion pixels, is refused on its header
	// alone.
	const Case cases[] = {
		{ "text.png", Bytes(text, text + sizeof(text) - 1), 0, "Could not read image" },
		{ "empty.png", Bytes(), 0, "Could not read image" },
		{ "crc.png", badHeaderCRC, 0, "Could not read image" },
		{ "huge.png", HeaderOnlyPNG(100000, 100000), 0, "too many pixels" },
		{ "garbage.jpg", jpegGarbage, 0, "Could not read image" },
		{ "truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2), 64, "Could not decode image" },
		{ "nodata.png", HeaderOnlyPNG(8, 8), 8, "Could not decode image" },
		{ "truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), 64, "Could not decode image" },
		{ "corrupt.jpg", badEntropy, 64, "Could not decode image" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string path = Path(c.name);
		WriteFile(path, c.contents);

		testing::internal::CaptureStdout();
		auto bitmap = Load(path);
		EXPECT_EQ(c.width, bitmap->Width());
		EXPECT_EQ(c.width, bitmap->Height());
		EXPECT_EQ(nullptr, bitmap->GetBits(nullptr));
		std::string log = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos, log.find(c.warning)) << log;
		EXPECT_NE(std::string::npos, log.find(path)) << log;

		// A failed decode is reported once.
		testing::internal::CaptureStdout();
		EXPECT_EQ(nullptr, bitmap->GetBits(nullptr));
		EXPECT_EQ("", testing::internal::GetCapturedStdout());
	}

	testing::internal::CaptureStdout();
	auto missing = Load(Path("missing.png"));
	EXPECT_EQ(0u, missing->Width());
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Could not read image"));
}

TEST_F(LinuxFileBitmapTest, SavedFilesReadBack)
{
	BufferBitmap bitmap(nullptr, 3, 2, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	const uint8_t pixels[24] = {
		255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
		255, 255, 255, 128, 40, 80, 120, 255, 0, 0, 0, 0
	};
	memcpy(bitmap.GetBits(nullptr), pixels, sizeof(pixels));

	std::string png = Path("saved.png");
	ASSERT_TRUE(LinuxFileBitmap::Save(bitmap, png.c_str(), 1.0f, nullptr));
	// ReadFile gives nothing for an absent file, so this shows that no data is left under the
	// .partial name once the save is done.
	EXPECT_TRUE(ReadFile(png + ".partial").empty());
	auto fromPNG = Load(png);
	ASSERT_EQ(3u, fromPNG->Width());
	ASSERT_EQ(2u, fromPNG->Height());
	const uint8_t* bits = static_cast<const uint8_t*>(fromPNG->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	Bytes premultiplied(pixels, pixels + 24);
	// The pixel at byte 12 is the only one with partial alpha: 255 x 128 / 255 = 128. The others
	// are opaque or all zero, so premultiplying leaves them as they are.
	premultiplied[12] = premultiplied[13] = premultiplied[14] = 128;
	EXPECT_EQ(Describe(premultiplied), Describe(Bytes(bits, bits + 24)));

	std::string jpeg = Path("saved.JPG");
	ASSERT_TRUE(LinuxFileBitmap::Save(bitmap, jpeg.c_str(), 0.9f, nullptr));
	Bytes header = ReadFile(jpeg);
	ASSERT_GE(header.size(), 3u);
	// FF D8 is the JPEG start marker, which shows that the upper-case extension picked JPEG rather
	// than PNG.
	EXPECT_EQ(0xFF, header[0]);
	EXPECT_EQ(0xD8, header[1]);
	auto fromJPEG = Load(jpeg);
	EXPECT_EQ(3u, fromJPEG->Width());
	EXPECT_EQ(2u, fromJPEG->Height());
	EXPECT_NE(nullptr, fromJPEG->GetBits(nullptr));

	EXPECT_FALSE(LinuxFileBitmap::Save(bitmap, Path("no/such/dir/x.png").c_str(), 1.0f, nullptr));
}

TEST_F(LinuxFileBitmapTest, SidewaysBitmapsAreSavedUpright)
{
	// A quarter turn left: the first stored row becomes the left column, read
	// upwards.
	BufferBitmap bitmap(nullptr, 3, 2, PlatformBitmap::kMask, PlatformBitmap::kLeft);
	const uint8_t values[6] = { 10, 20, 30, 40, 50, 60 };
	memcpy(bitmap.GetBits(nullptr), values, sizeof(values));

	std::string path = Path("upright.png");
	ASSERT_TRUE(LinuxFileBitmap::Save(bitmap, path.c_str(), 1.0f, nullptr));
	auto saved = Load(path, true);
	ASSERT_EQ(2u, saved->Width());
	ASSERT_EQ(3u, saved->Height());
	const uint8_t* bits = static_cast<const uint8_t*>(saved->GetBits(nullptr));
	ASSERT_NE(nullptr, bits);
	// The size turns from 3 x 2 to 2 x 3. The top row takes the last column of both stored rows,
	// 30 and 60, and the bottom row the first, 10 and 40.
	EXPECT_EQ("30 60 20 50 10 40 ", Describe(Bytes(bits, bits + 6)));
}

TEST_F(LinuxFileBitmapTest, ThePlatformMakesAndSavesFileBitmaps)
{
	Kav::LinuxPlatform::Settings settings;
	settings.resourceDirectory = fRoot;
	settings.sandboxDirectory = fRoot + "/sandbox";
	Kav::LinuxPlatform platform(settings);

	EXPECT_EQ(nullptr, platform.CreateBitmap(nullptr, false));
	EXPECT_FALSE(platform.SaveBitmap(nullptr, Path("x.png").c_str(), 1.0f));

	WritePNG(Path("one.png"), 1, 1, PNG_FORMAT_RGBA, Bytes{ 255, 0, 0, 128 });
	// The caller owns the returned bitmap; declared after the platform, it is destroyed before it.
	std::unique_ptr<PlatformBitmap> bitmap(platform.CreateBitmap(Path("one.png").c_str(), false));
	ASSERT_NE(nullptr, bitmap);
	EXPECT_EQ(1u, bitmap->Width());
	EXPECT_TRUE(platform.SaveBitmap(bitmap.get(), Path("copy.png").c_str(), 1.0f));
	EXPECT_FALSE(ReadFile(Path("copy.png")).empty());
}

} // namespace
