#include "Kav_LinuxPNGDecoder.h"

#include "Kav_RegularFile.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// The reader keeps the file open until EndRead: libpng reads from the stream
// this opened, never by name.
bool
BeginRead(png_image& image, FILE*& file, const char* path, char* message, size_t messageSize)
{
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	file = Kav::RegularFile::OpenStream(path);
	if (!file)
	{
		snprintf(message, messageSize, "%s", strerror(errno));
		return false;
	}
	if (png_image_begin_read_from_stdio(&image, file)) { return true; }

	snprintf(message, messageSize, "%s", image.message);
	png_image_free(&image);
	fclose(file);
	file = nullptr;
	return false;
}

void
EndRead(png_image& image, FILE* file)
{
	png_image_free(&image);
	fclose(file);
}

} // namespace

bool
Kav_ReadPNGHeader(const char* path, uint32_t& width, uint32_t& height, char* message, size_t messageSize)
{
	png_image image;
	FILE* file = nullptr;
	if (!BeginRead(image, file, path, message, messageSize)) { return false; }

	width = image.width;
	height = image.height;
	EndRead(image, file);
	return true;
}

uint8_t*
Kav_DecodePNG(
	const char* path, bool grayAlpha, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize)
{
	png_image image;
	FILE* file = nullptr;
	if (!BeginRead(image, file, path, message, messageSize)) { return nullptr; }

	if ((uint64_t)image.width * image.height > maxPixels)
	{
		snprintf(message, messageSize, "the picture has too many pixels");
		EndRead(image, file);
		return nullptr;
	}

	// A 16-bit file without gamma information holds the same encoding as an
	// 8-bit one (editors write it that way): its samples are scaled to 8 bits
	// as they are rather than taken as linear light, which would brighten them.
	image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
	image.format = grayAlpha ? PNG_FORMAT_GA : PNG_FORMAT_RGBA;
	uint8_t* pixels = static_cast<uint8_t*>(malloc(PNG_IMAGE_SIZE(image)));
	if (!pixels)
	{
		snprintf(message, messageSize, "not enough memory for the pixels");
		EndRead(image, file);
		return nullptr;
	}
	if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr))
	{
		snprintf(message, messageSize, "%s", image.message);
		EndRead(image, file);
		free(pixels);
		return nullptr;
	}
	width = image.width;
	height = image.height;
	fclose(file);
	return pixels;
}
