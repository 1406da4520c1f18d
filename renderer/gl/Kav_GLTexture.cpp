#include "Kav_GLTexture.h"

#include "Kav_GL.h"
#include "Kav_Texture.h"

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

} // namespace

GLTexture::GLTexture() :
	fFormat(0),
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

void
GLTexture::Specify(const Texture& texture)
{
	fFormat = GLFormatFor(texture.GetFormat());
	fWidth = texture.GetWidth();
	fHeight = texture.GetHeight();
	glPixelStorei(GL_UNPACK_ALIGNMENT, UnpackAlignment(texture));
	glTexImage2D(GL_TEXTURE_2D, 0, fFormat, fWidth, fHeight, 0, fFormat, GL_UNSIGNED_BYTE, texture.GetData());
}

GLTexture::Upload
GLTexture::PrepareUpload(const Texture& texture)
{
	Upload upload;
	upload.fFormat = GLFormatFor(texture.GetFormat());
	upload.fWidth = texture.GetWidth();
	upload.fHeight = texture.GetHeight();
	upload.fAlignment = UnpackAlignment(texture);
	upload.fIsSameShape = upload.fFormat == fFormat && upload.fWidth == fWidth && upload.fHeight == fHeight;
	upload.fFirstRow = 0;
	upload.fRowCount = upload.fHeight;
	if (upload.fIsSameShape)
	{
		uint32_t first = 0;
		uint32_t count = 0;
		texture.GetChangedRows(first, count);
		upload.fFirstRow = first < upload.fHeight ? first : upload.fHeight;
		upload.fRowCount = count < upload.fHeight - upload.fFirstRow ? count : upload.fHeight - upload.fFirstRow;
	}
	fFormat = upload.fFormat;
	fWidth = upload.fWidth;
	fHeight = upload.fHeight;
	return upload;
}

static size_t
PaddedRow(const GLTexture::Upload& upload)
{
	size_t row = size_t(upload.fWidth) * BytesPerPixel(upload.fFormat);
	size_t alignment = size_t(upload.fAlignment);
	return (row + alignment - 1) / alignment * alignment;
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
	return PaddedRow(upload) * (upload.fRowCount - 1) + row;
}

size_t
GLTexture::UploadOffset(const Upload& upload)
{
	return PaddedRow(upload) * upload.fFirstRow;
}

void
GLTexture::DoUpload(const Upload& upload, const void* pixels) const
{
	glBindTexture(GL_TEXTURE_2D, GetName());
	glPixelStorei(GL_UNPACK_ALIGNMENT, upload.fAlignment);
	if (upload.fIsSameShape)
	{
		if (upload.fRowCount > 0)
		{
			glTexSubImage2D(GL_TEXTURE_2D, 0, 0, upload.fFirstRow, upload.fWidth, upload.fRowCount, upload.fFormat, GL_UNSIGNED_BYTE, pixels);
		}
		return;
	}
	glTexImage2D(GL_TEXTURE_2D, 0, upload.fFormat, upload.fWidth, upload.fHeight, 0, upload.fFormat, GL_UNSIGNED_BYTE, pixels);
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

	Specify(*texture);
	texture->ReleaseData();
}

// Filter and wrap are applied only when the texture is created.
void
GLTexture::Update(CPUResource* resource)
{
	Texture* texture = static_cast<Texture*>(resource);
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
