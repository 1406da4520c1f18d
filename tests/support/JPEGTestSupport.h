// Writes JPEG fixtures for tests: colour ones, optionally with an EXIF
// orientation, and print (ink) ones.
#ifndef _JPEGTestSupport_H__
#define _JPEGTestSupport_H__

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <jpeglib.h>

#include <string>
#include <vector>

// rgb holds width x height pixels of three bytes, top row first.
// exifOrientation 0 writes no EXIF block.
inline void
WriteJPEG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, int exifOrientation)
{
	FILE* file = fopen(path.c_str(), "wb");
	ASSERT_NE(nullptr, file) << path;

	jpeg_compress_struct info;
	jpeg_error_mgr errors;
	info.err = jpeg_std_error(&errors);
	jpeg_create_compress(&info);
	jpeg_stdio_dest(&info, file);
	info.image_width = width;
	info.image_height = height;
	info.input_components = 3;
	info.in_color_space = JCS_RGB;
	jpeg_set_defaults(&info);
	jpeg_set_quality(&info, 95, TRUE);
	jpeg_start_compress(&info, TRUE);
	if (exifOrientation)
	{
		// A big-endian TIFF block with one directory entry: orientation.
		const uint8_t exif[] = {
			'E', 'x', 'i', 'f', 0, 0,
			'M', 'M', 0, 42, 0, 0, 0, 8,
			0, 1,
			0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, (uint8_t)exifOrientation, 0, 0,
			0, 0, 0, 0
		};
		jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof(exif));
	}
	while (info.next_scanline < height)
	{
		JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + info.next_scanline * width * 3;
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	fclose(file);
}

// inks holds width x height pixels of four bytes (cyan, magenta, yellow,
// black) as they are to be stored. colorSpace is JCS_CMYK or JCS_YCCK (libjpeg
// turns the inks to YCCK while writing); adobeMarker false leaves out the
// marker that says the inks are inverted.
inline void
WriteInkJPEG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& inks,
	J_COLOR_SPACE colorSpace, bool adobeMarker)
{
	FILE* file = fopen(path.c_str(), "wb");
	ASSERT_NE(nullptr, file) << path;

	jpeg_compress_struct info;
	jpeg_error_mgr errors;
	info.err = jpeg_std_error(&errors);
	jpeg_create_compress(&info);
	jpeg_stdio_dest(&info, file);
	info.image_width = width;
	info.image_height = height;
	info.input_components = 4;
	info.in_color_space = JCS_CMYK;
	jpeg_set_defaults(&info);
	jpeg_set_colorspace(&info, colorSpace);
	info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
	jpeg_set_quality(&info, 100, TRUE);
	jpeg_start_compress(&info, TRUE);
	while (info.next_scanline < height)
	{
		JSAMPROW row = const_cast<uint8_t*>(inks.data()) + info.next_scanline * width * 4;
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	fclose(file);
}

#endif // _JPEGTestSupport_H__
