/*
 * Keeps one GL texture in step with a CPU-side texture. Create makes the name, sets filter and
 * wrap, and stores every row; Update has PrepareUpload decide what to send and DoUpload send it.
 * The fields remember the shape and byte order last taken, and PrepareUpload compares against them
 * to choose between replacing rows and specifying anew, so uploads must be carried out in the
 * order they were prepared. Both ways end in TexImage, which converts texels where the stored form
 * differs from the source.
 */
#include "Kav_GLTexture.h"

#include "Kav_GL.h"
#include "Kav_GLExtensions.h"
#include "Kav_Texture.h"

#include <vector>

namespace Kav
{

namespace
{

GLint
GLWrapFor(Texture::_Wrap wrap)
{
	switch (wrap)
	{
		case Texture::kMirroredRepeat:
			return GL_MIRRORED_REPEAT;
		case Texture::kRepeat:
			return GL_REPEAT;
		default:
			return GL_CLAMP_TO_EDGE;
	}
}

// GL accepts 1, 2, 4 and 8; anything else counts as its default of 4.
int32_t
UnpackAlignment(const Texture& texture)
{
	uint32_t alignment = texture.GetByteAlignment();
	bool valid = alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8;
	return valid ? int32_t(alignment) : 4;
}

uint32_t
BytesPerPixel(unsigned int format)
{
	switch (format)
	{
		case GL_LUMINANCE:
		case GL_ALPHA:
			return 1;
		case GL_RGB:
			return 3;
		default:
			return 4;
	}
}

size_t
PaddedRow(const GLTexture::Upload& upload)
{
	size_t row = size_t(upload.fWidth) * BytesPerPixel(upload.fFormat);
	size_t alignment = size_t(upload.fAlignment);
	// Rounds up to the next multiple of the alignment: three RGB texels take 9 bytes, and with an
	// alignment of 4 that gives (9 + 3) / 4 * 4 = 12.
	return (row + alignment - 1) / alignment * alignment;
}

// Four bytes a texel from one-byte rows: the value in red, green and blue
// and an opaque alpha, what GL samples from a luminance texture.
void
Widen(const unsigned char* in, uint32_t width, uint32_t rows, size_t inStride, std::vector<unsigned char>& out)
{
	out.resize(size_t(width) * rows * 4);
	unsigned char* o = out.data();
	// The input steps by its padded stride while the output runs on without gaps, so the padding
	// is dropped here.
	for (uint32_t y = 0; y < rows; y++, in += inStride)
	{
		for (uint32_t x = 0; x < width; x++, o += 4)
		{
			o[0] = o[1] = o[2] = in[x];
			o[3] = 0xFF;
		}
	}
}

// The same texels with red and blue swapped, rows padded as given (all but
// the last, as GL reads them).
void
SwapRedAndBlue(const unsigned char* in, uint32_t width, uint32_t rows, size_t stride, std::vector<unsigned char>& out)
{
	// Without this return, rows - 1 below would wrap around for zero rows.
	if (width == 0 || rows == 0)
	{
		out.clear();
		return;
	}
	// The padding between rows is copied too, so the source's alignment still holds for the
	// result. The copy stops at the last row's last texel, since no padding need follow it.
	out.assign(in, in + stride * (rows - 1) + size_t(width) * 4);
	for (uint32_t y = 0; y < rows; y++)
	{
		unsigned char* texel = out.data() + stride * y;
		for (uint32_t x = 0; x < width; x++, texel += 4)
		{
			unsigned char red = texel[0];
			texel[0] = texel[2];
			texel[2] = red;
		}
	}
}

} // namespace

GLTexture::GLTexture() :
	fFormat(0),
	fWidened(false),
	fBGRA(false),
	fWidth(0),
	fHeight(0)
{
}

unsigned int
GLTexture::GLFormatFor(int format)
{
	switch (format)
	{
		case Texture::kLuminance:
			return GL_LUMINANCE;
		case Texture::kRGB:
			return GL_RGB;
		case Texture::kRGBA:
			return GL_RGBA;
		default:
			return GL_ALPHA;
	}
}

bool
GLTexture::IsWidened(const Texture& texture)
{
	// Only luminance can be widened; a texture uploaded as alpha stays at one byte a texel
	// whatever it asks for.
	return texture.IsWidenedOnGPU() && GLFormatFor(texture.GetFormat()) == GL_LUMINANCE;
}

bool
GLTexture::IsStoredBGRA(unsigned int format, bool widened, bool hasTexels)
{
	return hasTexels && (widened || format == GL_RGBA) && GLExtensions::HasBGRATextures();
}

void
GLTexture::Specify(const Texture& texture)
{
	fFormat = GLFormatFor(texture.GetFormat());
	fWidened = IsWidened(texture);
	// Asked once: a texture may make its texels when asked.
	const unsigned char* texels = texture.GetData();
	fBGRA = IsStoredBGRA(fFormat, fWidened, texels != nullptr);
	fWidth = texture.GetWidth();
	fHeight = texture.GetHeight();
	Upload upload = { fFormat, fWidened, fBGRA, fWidth, fHeight, UnpackAlignment(texture), false, 0, fHeight };
	TexImage(upload, texels, false);
}

// A widened texel has the same value in red and blue.
void
GLTexture::TexImage(const Upload& upload, const void* pixels, bool subImage)
{
	// Declared at this level because pixels may point into it until the GL call has read them.
	std::vector<unsigned char> converted;
	unsigned int format = upload.fFormat;
	int32_t alignment = upload.fAlignment;
	if (upload.fWidened)
	{
		// Set even without pixels, so that the storage made has four bytes a texel and later
		// uploads match it.
		format = GL_RGBA;
		if (pixels)
		{
			Widen(static_cast<const unsigned char*>(pixels), upload.fWidth, upload.fRowCount, PaddedRow(upload), converted);
			pixels = converted.data();
		}
		// Widened rows are packed. Under a source alignment of 8, GL would take a row of three
		// texels as 16 bytes instead of 12.
		alignment = 4;
	}
	if (upload.fBGRA)
	{
		if (pixels && !upload.fWidened)
		{
			SwapRedAndBlue(static_cast<const unsigned char*>(pixels), upload.fWidth, upload.fRowCount, PaddedRow(upload), converted);
			pixels = converted.data();
		}
		format = GL_BGRA_EXT;
	}
	// The alignment is context state that outlasts the call, so it is set before each transfer.
	glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
	if (subImage)
	{
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, upload.fFirstRow, upload.fWidth, upload.fRowCount, format, GL_UNSIGNED_BYTE, pixels);
		return;
	}
	// GL ES wants the internal format to equal the pixel format, so the same value is passed
	// twice, for BGRA too.
	glTexImage2D(GL_TEXTURE_2D, 0, format, upload.fWidth, upload.fHeight, 0, format, GL_UNSIGNED_BYTE, pixels);
}

GLTexture::Upload
GLTexture::PrepareUpload(const Texture& texture)
{
	Upload upload;
	upload.fFormat = GLFormatFor(texture.GetFormat());
	upload.fWidened = IsWidened(texture);
	upload.fWidth = texture.GetWidth();
	upload.fHeight = texture.GetHeight();
	upload.fAlignment = UnpackAlignment(texture);
	// Has to be compared before the fields are overwritten below.
	upload.fIsSameShape = upload.fFormat == fFormat && upload.fWidened == fWidened && upload.fWidth == fWidth
		&& upload.fHeight == fHeight;
	// A texture keeps the order it was stored in while its shape stays.
	upload.fBGRA = upload.fIsSameShape ? fBGRA : IsStoredBGRA(upload.fFormat, upload.fWidened, true);
	upload.fFirstRow = 0;
	upload.fRowCount = upload.fHeight;
	if (upload.fIsSameShape)
	{
		uint32_t first = 0;
		uint32_t count = 0;
		texture.GetChangedRows(first, count);
		// The first row is limited before the count, so the subtraction cannot wrap. With a height
		// of 16, first 12 and count 10 become 12 and 4.
		upload.fFirstRow = first < upload.fHeight ? first : upload.fHeight;
		upload.fRowCount = count < upload.fHeight - upload.fFirstRow ? count : upload.fHeight - upload.fFirstRow;
	}
	// Recorded before anything reaches GL, so a further PrepareUpload compares with this upload
	// even if it is still waiting.
	fFormat = upload.fFormat;
	fWidened = upload.fWidened;
	fBGRA = upload.fBGRA;
	fWidth = upload.fWidth;
	fHeight = upload.fHeight;
	return upload;
}

// Every row but the last is padded to the alignment.
size_t
GLTexture::UploadSize(const Upload& upload)
{
	if (upload.fWidth == 0 || upload.fRowCount == 0)
	{
		return 0;
	}
	size_t row = size_t(upload.fWidth) * BytesPerPixel(upload.fFormat);
	// Two rows of three RGB texels at an alignment of 4 need 12 + 9 = 21 bytes.
	return PaddedRow(upload) * (upload.fRowCount - 1) + row;
}

size_t
GLTexture::UploadOffset(const Upload& upload)
{
	// Counted in the source's format, before any widening, because the conversion happens later in
	// TexImage.
	return PaddedRow(upload) * upload.fFirstRow;
}

void
GLTexture::DoUpload(const Upload& upload, const void* pixels) const
{
	glBindTexture(GL_TEXTURE_2D, GetName());
	if (upload.fIsSameShape)
	{
		// With no changed rows the stored texels are already current, and nothing is sent.
		if (upload.fRowCount > 0)
		{
			TexImage(upload, pixels, true);
		}
		return;
	}
	TexImage(upload, pixels, false);
}

void
GLTexture::Create(CPUResource* resource)
{
	Texture* texture = static_cast<Texture*>(resource);
	GLuint name = 0;
	glGenTextures(1, &name);
	SetNameHandle(NameToHandle(name));

	glBindTexture(GL_TEXTURE_2D, name);
	GLint filter = texture->GetFilter() == Texture::kLinear ? GL_LINEAR : GL_NEAREST;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLWrapFor(texture->GetWrapX()));
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLWrapFor(texture->GetWrapY()));

	// Specify names no texture: it fills the one bound above.
	Specify(*texture);
	texture->ReleaseData();
}

// Filter and wrap are applied only when the texture is created.
void
GLTexture::Update(CPUResource* resource)
{
	Texture* texture = static_cast<Texture*>(resource);
	// Without data, both the GL texture and the remembered shape stay as they are.
	if (const unsigned char* data = texture->GetData())
	{
		Upload upload = PrepareUpload(*texture);
		DoUpload(upload, data + UploadOffset(upload));
	}
	texture->ReleaseData();
}

void
GLTexture::Destroy()
{
	GLuint name = GetName();
	if (name)
	{
		glDeleteTextures(1, &name);
		// A zero name makes a second Destroy do nothing.
		SetNameHandle(NameToHandle(0));
	}
}

void
GLTexture::Bind(unsigned int unit)
{
	glActiveTexture(GL_TEXTURE0 + unit);
	glBindTexture(GL_TEXTURE_2D, GetName());
}

unsigned int
GLTexture::GetName() const
{
	return HandleToName(GetNameHandle());
}

} // namespace Kav
