#include "Kav_LinuxJPEG.h"

#include "Kav_RegularFile.h"

#include <errno.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors by calling back into us; we leave its frames with
// longjmp. Every function that sets a jump point below holds plain C data only
// (its state lives in a job record owned by the caller), so no destructor is
// ever skipped.

namespace
{

// libjpeg allocates the whole coefficient buffer of a progressive file:
// refuse anything beyond this rather than let a hostile file take the memory.
const long kMaxDecoderMemory = 1024L * 1024L * 1024L;

struct ErrorManager
{
		jpeg_error_mgr base;
		jmp_buf jump;
		char* message;
		size_t messageSize;
};

void
WriteMessage(ErrorManager* manager, const char* text)
{
	if (manager->message && manager->messageSize > 0)
	{
		snprintf(manager->message, manager->messageSize, "%s", text);
	}
}

void
ExitWithError(j_common_ptr info)
{
	ErrorManager* manager = reinterpret_cast<ErrorManager*>(info->err);
	char text[JMSG_LENGTH_MAX];
	(*info->err->format_message)(info, text);
	WriteMessage(manager, text);
	longjmp(manager->jump, 1);
}

// Warnings that mean the picture data is damaged end the decode; the benign
// ones (stray bytes between markers and the like) are ignored.
void
EmitMessage(j_common_ptr info, int level)
{
	if (level >= 0) { return; }

	switch (info->err->msg_code)
	{
		case JWRN_JPEG_EOF:
		case JWRN_HIT_MARKER:
		case JWRN_HUFF_BAD_CODE:
		case JWRN_MUST_RESYNC:
		case JWRN_NOT_SEQUENTIAL:
			ExitWithError(info);
			break;
		default:
			info->err->num_warnings++;
			break;
	}
}

void
OutputNothing(j_common_ptr info)
{
}

jpeg_error_mgr*
SetUpErrors(ErrorManager& manager, char* message, size_t messageSize)
{
	jpeg_std_error(&manager.base);
	manager.base.error_exit = ExitWithError;
	manager.base.emit_message = EmitMessage;
	manager.base.output_message = OutputNothing;
	manager.message = message;
	manager.messageSize = messageSize;
	return &manager.base;
}

uint32_t
ReadUInt(const uint8_t* bytes, int count, bool isLittleEndian)
{
	uint32_t value = 0;
	for (int i = 0; i < count; ++i)
	{
		int index = isLittleEndian ? count - 1 - i : i;
		value = (value << 8) | bytes[index];
	}
	return value;
}

// The orientation tag of the first image directory of a TIFF block.
int
TIFFOrientation(const uint8_t* tiff, size_t size)
{
	const int kUnknown = 1;
	if (size < 8) { return kUnknown; }

	bool isLittleEndian = tiff[0] == 'I' && tiff[1] == 'I';
	if (!isLittleEndian && !(tiff[0] == 'M' && tiff[1] == 'M')) { return kUnknown; }
	if (ReadUInt(tiff + 2, 2, isLittleEndian) != 42) { return kUnknown; }

	uint64_t directory = ReadUInt(tiff + 4, 4, isLittleEndian);
	if (directory + 2 > size) { return kUnknown; }

	uint32_t count = ReadUInt(tiff + directory, 2, isLittleEndian);
	for (uint32_t i = 0; i < count; ++i)
	{
		uint64_t entry = directory + 2 + 12 * (uint64_t)i;
		if (entry + 12 > size) { break; }

		const uint8_t* field = tiff + entry;
		if (ReadUInt(field, 2, isLittleEndian) != 0x0112) { continue; }

		const uint32_t kShortType = 3;
		if (ReadUInt(field + 2, 2, isLittleEndian) != kShortType) { return kUnknown; }
		uint32_t value = ReadUInt(field + 8, 2, isLittleEndian);
		return value >= 1 && value <= 8 ? (int)value : kUnknown;
	}
	return kUnknown;
}

int
ExifOrientation(jpeg_saved_marker_ptr marker)
{
	static const uint8_t kExifHeader[6] = { 'E', 'x', 'i', 'f', 0, 0 };
	for (; marker; marker = marker->next)
	{
		if (marker->marker != JPEG_APP0 + 1 || marker->data_length < sizeof(kExifHeader)) { continue; }
		if (memcmp(marker->data, kExifHeader, sizeof(kExifHeader)) != 0) { continue; }

		return TIFFOrientation(marker->data + sizeof(kExifHeader), marker->data_length - sizeof(kExifHeader));
	}
	return 1;
}

// The largest of 8, 4 and 2 that keeps the picture at least as big as asked.
unsigned int
ScaleDenominator(uint32_t width, uint32_t height, uint32_t minWidth, uint32_t minHeight)
{
	for (unsigned int denominator = 8; denominator > 1; denominator /= 2)
	{
		uint32_t scaledWidth = (width + denominator - 1) / denominator;
		uint32_t scaledHeight = (height + denominator - 1) / denominator;
		if (scaledWidth >= minWidth && scaledHeight >= minHeight) { return denominator; }
	}
	return 1;
}

uint8_t
DivideBy255(uint32_t value)
{
	return (uint8_t)((value + 127) / 255);
}

// Print files carry four inks. libjpeg gives them as stored (a YCCK file
// turned to CMYK); Adobe's files, the ones with its marker, store them
// inverted (255 = no ink). Ink pixels become red, green, blue, alpha in place.
void
InksToRGBA(uint8_t* pixels, size_t count, bool isInverted)
{
	for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4)
	{
		uint32_t black = isInverted ? pixel[3] : 255u - pixel[3];
		for (int i = 0; i < 3; ++i)
		{
			uint32_t ink = isInverted ? pixel[i] : 255u - pixel[i];
			pixel[i] = DivideBy255(ink * black);
		}
		pixel[3] = 255;
	}
}

// Red, green, blue, alpha pixels to one luminance byte each, in place, with
// the weights libjpeg uses for its own grayscale output.
void
RGBAToLuminance(uint8_t* pixels, size_t count)
{
	for (size_t i = 0; i < count; ++i)
	{
		const uint8_t* pixel = pixels + 4 * i;
		pixels[i] = (uint8_t)((19595u * pixel[0] + 38470u * pixel[1] + 7471u * pixel[2] + 32768u) >> 16);
	}
}

bool
HasInks(j_decompress_ptr info)
{
	return info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
}

struct DecodeJob
{
		jpeg_decompress_struct info;
		ErrorManager errors;
		FILE* file;
		// Without a file: the bytes to decode.
		const uint8_t* bytes;
		size_t size;
		bool wantsHeaderOnly;
		bool luminance;
		uint32_t minWidth;
		uint32_t minHeight;
		uint64_t maxPixels;
		uint8_t* pixels;
};

bool
RunDecode(DecodeJob* job)
{
	if (setjmp(job->errors.jump)) { return false; }

	j_decompress_ptr info = &job->info;
	jpeg_create_decompress(info);
	info->mem->max_memory_to_use = kMaxDecoderMemory;
	if (job->file) { jpeg_stdio_src(info, job->file); }
	else { jpeg_mem_src(info, job->bytes, (unsigned long)job->size); }
	if (job->wantsHeaderOnly)
	{
		jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
	}
	jpeg_read_header(info, TRUE);
	if (job->wantsHeaderOnly) { return true; }
	if ((uint64_t)info->image_width * info->image_height > job->maxPixels)
	{
		WriteMessage(&job->errors, "the picture has too many pixels");
		return false;
	}

	// libjpeg turns inks into nothing but inks: they are converted here.
	bool hasInks = HasInks(info);
	if (hasInks) { info->out_color_space = JCS_CMYK; }
	else { info->out_color_space = job->luminance ? JCS_GRAYSCALE : JCS_EXT_RGBA; }
	info->scale_num = 1;
	info->scale_denom = ScaleDenominator(info->image_width, info->image_height, job->minWidth, job->minHeight);
	jpeg_start_decompress(info);

	size_t rowBytes = (size_t)info->output_width * info->output_components;
	job->pixels = static_cast<uint8_t*>(malloc(rowBytes * info->output_height));
	if (!job->pixels)
	{
		WriteMessage(&job->errors, "not enough memory for the pixels");
		return false;
	}
	while (info->output_scanline < info->output_height)
	{
		JSAMPROW row = job->pixels + rowBytes * info->output_scanline;
		jpeg_read_scanlines(info, &row, 1);
	}
	jpeg_finish_decompress(info);
	if (hasInks)
	{
		size_t count = (size_t)info->output_width * info->output_height;
		InksToRGBA(job->pixels, count, info->saw_Adobe_marker);
		if (job->luminance) { RGBAToLuminance(job->pixels, count); }
	}
	return true;
}

// Opens the file and runs the job; the caller tears the job down.
bool
StartDecode(DecodeJob& job, const char* path, char* message, size_t messageSize)
{
	job.info.err = SetUpErrors(job.errors, message, messageSize);
	job.file = Kav::RegularFile::OpenStream(path);
	if (!job.file)
	{
		snprintf(message, messageSize, "%s", strerror(errno));
		return false;
	}
	return RunDecode(&job);
}

void
EndDecode(DecodeJob& job)
{
	jpeg_destroy_decompress(&job.info);
	if (job.file) { fclose(job.file); }
}

struct EncodeJob
{
		jpeg_compress_struct info;
		ErrorManager errors;
		FILE* file;
		uint32_t width;
		uint32_t height;
		const uint8_t* pixels;
		int quality;
};

bool
RunEncode(EncodeJob* job)
{
	if (setjmp(job->errors.jump)) { return false; }

	j_compress_ptr info = &job->info;
	jpeg_create_compress(info);
	jpeg_stdio_dest(info, job->file);
	info->image_width = job->width;
	info->image_height = job->height;
	info->input_components = 4;
	info->in_color_space = JCS_EXT_RGBX;
	jpeg_set_defaults(info);
	jpeg_set_quality(info, job->quality, TRUE);
	jpeg_start_compress(info, TRUE);

	size_t rowBytes = (size_t)job->width * 4;
	while (info->next_scanline < info->image_height)
	{
		JSAMPROW row = const_cast<uint8_t*>(job->pixels) + rowBytes * info->next_scanline;
		jpeg_write_scanlines(info, &row, 1);
	}
	jpeg_finish_compress(info);
	return true;
}

// The decoded pixels and their size, or null; the job is ended either way.
uint8_t*
FinishDecode(DecodeJob& job, bool isDecoded, uint32_t& width, uint32_t& height)
{
	if (isDecoded)
	{
		width = job.info.output_width;
		height = job.info.output_height;
	}
	else
	{
		free(job.pixels);
		job.pixels = nullptr;
	}
	EndDecode(job);
	return job.pixels;
}

} // namespace

bool
Kav_ReadJPEGHeader(
	const char* path, uint32_t& width, uint32_t& height, int& exifOrientation,
	char* message, size_t messageSize)
{
	DecodeJob job;
	memset(&job, 0, sizeof(job));
	job.wantsHeaderOnly = true;
	bool isRead = StartDecode(job, path, message, messageSize);
	if (isRead)
	{
		width = job.info.image_width;
		height = job.info.image_height;
		exifOrientation = ExifOrientation(job.info.marker_list);
	}
	EndDecode(job);
	return isRead;
}

uint8_t*
Kav_DecodeJPEG(
	const char* path, bool luminance, uint32_t minWidth, uint32_t minHeight, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize)
{
	DecodeJob job;
	memset(&job, 0, sizeof(job));
	job.luminance = luminance;
	job.minWidth = minWidth;
	job.minHeight = minHeight;
	job.maxPixels = maxPixels;
	bool isDecoded = StartDecode(job, path, message, messageSize);
	return FinishDecode(job, isDecoded, width, height);
}

uint8_t*
Kav_DecodeJPEGMemory(
	const uint8_t* bytes, size_t size, uint64_t maxPixels,
	uint32_t& width, uint32_t& height, char* message, size_t messageSize)
{
	DecodeJob job;
	memset(&job, 0, sizeof(job));
	job.info.err = SetUpErrors(job.errors, message, messageSize);
	job.bytes = bytes;
	job.size = size;
	// Never shrunk: no smaller size is enough.
	job.minWidth = UINT32_MAX;
	job.minHeight = UINT32_MAX;
	job.maxPixels = maxPixels;
	bool isDecoded = size > 0 && RunDecode(&job);
	if (size == 0) { snprintf(message, messageSize, "no bytes"); }
	return FinishDecode(job, isDecoded, width, height);
}

bool
Kav_WriteJPEG(
	const char* path, uint32_t width, uint32_t height, const uint8_t* pixels, int quality,
	char* message, size_t messageSize)
{
	EncodeJob job;
	memset(&job, 0, sizeof(job));
	job.info.err = SetUpErrors(job.errors, message, messageSize);
	job.width = width;
	job.height = height;
	job.pixels = pixels;
	job.quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
	job.file = fopen(path, "wb");
	if (!job.file)
	{
		snprintf(message, messageSize, "%s", strerror(errno));
		return false;
	}
	bool isWritten = RunEncode(&job);
	jpeg_destroy_compress(&job.info);
	if (fclose(job.file) != 0 && isWritten)
	{
		snprintf(message, messageSize, "%s", strerror(errno));
		isWritten = false;
	}
	return isWritten;
}
