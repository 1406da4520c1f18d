// Writes JPEG fixtures for the unit tests and the fuzz seeds: colour ones,
// optionally with an EXIF orientation, and print (ink) ones. It needs no test
// framework, so the seed writer shares it; each writer says whether the file
// was written.
#ifndef _JPEGTestSupport_H__
#define _JPEGTestSupport_H__

#include <stdint.h>
#include <stdio.h>

#include <jpeglib.h>

#include <string>
#include <vector>

// One fixture file: pixels holds width x height pixels, top row first, of
// three bytes (red, green, blue) or, with inks, of four (cyan, magenta,
// yellow, black as they are to be stored).
struct JPEGFixture
{
		uint32_t width = 0;
		uint32_t height = 0;
		const std::vector<uint8_t>* pixels = nullptr;
		int quality = 75;
		// Inks only: JCS_CMYK or JCS_YCCK in the file (libjpeg turns the inks
		// to YCCK while writing); adobeMarker false leaves out the marker that
		// says the inks are inverted.
		bool inks = false;
		J_COLOR_SPACE inkSpace = JCS_CMYK;
		bool adobeMarker = true;
		// 0 writes no EXIF block.
		int exifOrientation = 0;
};

// A big-endian TIFF block with one directory entry: the orientation.
inline void
WriteExifOrientation(jpeg_compress_struct& info, int orientation)
{
	const uint8_t exif[] = {
		'E', 'x', 'i', 'f', 0, 0,
		'M', 'M', 0, 42, 0, 0, 0, 8,
		0, 1,
		0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, (uint8_t)orientation, 0, 0,
		0, 0, 0, 0
	};
	jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof(exif));
}

inline bool
WriteJPEGFixture(const std::string& path, const JPEGFixture& fixture)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (!file) { return false; }

	const int components = fixture.inks ? 4 : 3;
	jpeg_compress_struct info;
	jpeg_error_mgr errors;
	info.err = jpeg_std_error(&errors);
	jpeg_create_compress(&info);
	jpeg_stdio_dest(&info, file);
	info.image_width = fixture.width;
	info.image_height = fixture.height;
	info.input_components = components;
	info.in_color_space = fixture.inks ? JCS_CMYK : JCS_RGB;
	jpeg_set_defaults(&info);
	if (fixture.inks)
	{
		jpeg_set_colorspace(&info, fixture.inkSpace);
		info.write_Adobe_marker = fixture.adobeMarker ? TRUE : FALSE;
	}
	jpeg_set_quality(&info, fixture.quality, TRUE);
	jpeg_start_compress(&info, TRUE);
	if (fixture.exifOrientation) { WriteExifOrientation(info, fixture.exifOrientation); }
	while (info.next_scanline < fixture.height)
	{
		JSAMPROW row = const_cast<uint8_t*>(fixture.pixels->data()) + info.next_scanline * fixture.width * components;
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	return fclose(file) == 0;
}

// rgb holds width x height pixels of three bytes, top row first.
// exifOrientation 0 writes no EXIF block.
inline bool
WriteJPEG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, int exifOrientation)
{
	JPEGFixture fixture;
	fixture.width = width;
	fixture.height = height;
	fixture.pixels = &rgb;
	fixture.quality = 95;
	fixture.exifOrientation = exifOrientation;
	return WriteJPEGFixture(path, fixture);
}

// inks holds width x height pixels of four bytes as they are to be stored;
// colorSpace and adobeMarker as in JPEGFixture.
inline bool
WriteInkJPEG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& inks,
	J_COLOR_SPACE colorSpace, bool adobeMarker)
{
	JPEGFixture fixture;
	fixture.width = width;
	fixture.height = height;
	fixture.pixels = &inks;
	fixture.quality = 100;
	fixture.inks = true;
	fixture.inkSpace = colorSpace;
	fixture.adobeMarker = adobeMarker;
	return WriteJPEGFixture(path, fixture);
}

#endif // _JPEGTestSupport_H__
