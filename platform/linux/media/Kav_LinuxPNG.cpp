/*
 * Checks its arguments, then hands the caller's pixels to libpng's simplified writer in a single
 * call.
 */
#include "Kav_LinuxPNG.h"

#include "Kav_Log.h"

#include <png.h>
#include <string.h>

bool
Kav_WritePNG(const char* path, int width, int height, const uint8_t* rgba, int rowBytes)
{
	if (!path || !rgba || width <= 0 || height <= 0) { return false; }

	png_image image;
	// libpng requires the opaque pointer to be null before a write.
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = (png_uint_32)width;
	image.height = (png_uint_32)height;
	image.format = PNG_FORMAT_RGBA;

	// The stride counts components, which equal bytes at 8 bits per channel; 0 means tightly
	// packed rows.
	if (!png_image_write_to_file(&image, path, 0, rgba, rowBytes, nullptr))
	{
		Kav_Log("ERROR: could not write the PNG file '%s': %s", path, image.message);
		png_image_free(&image);
		return false;
	}
	return true;
}
