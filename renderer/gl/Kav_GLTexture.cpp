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

// GL accepts 1, 2, 4 and 8; anything else keeps its default of 4.
void
SetUnpackAlignment(const Texture& texture)
{
	uint32_t alignment = texture.GetByteAlignment();
	bool valid = alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8;
	glPixelStorei(GL_UNPACK_ALIGNMENT, valid ? GLint(alignment) : 4);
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
	SetUnpackAlignment(texture);
	glTexImage2D(GL_TEXTURE_2D, 0, fFormat, fWidth, fHeight, 0, fFormat, GL_UNSIGNED_BYTE, texture.GetData());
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
	const unsigned char* data = texture->GetData();
	if (data)
	{
		glBindTexture(GL_TEXTURE_2D, GetName());
		unsigned int format = GLFormatFor(texture->GetFormat());
		bool sameShape = format == fFormat && texture->GetWidth() == fWidth && texture->GetHeight() == fHeight;
		if (sameShape)
		{
			SetUnpackAlignment(*texture);
			glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fWidth, fHeight, fFormat, GL_UNSIGNED_BYTE, data);
		}
		else
		{
			Specify(*texture);
		}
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
