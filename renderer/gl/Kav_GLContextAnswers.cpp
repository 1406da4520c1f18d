#include "Kav_CommandBuffer.h"

#include "Kav_GL.h"
#include "Kav_GLExtensions.h"

#include <string>

#include <string.h>

// The command buffer's process-wide questions about the graphics context,
// answered by GL.

namespace Kav
{

int
CommandBuffer::GetMaxTextureSize()
{
	static int sMaxTextureSize = 0;
	if (sMaxTextureSize == 0)
	{
		GLint value = 1024;
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
		sMaxTextureSize = value;
	}
	return sMaxTextureSize;
}

int
CommandBuffer::GetMaxVertexTextureUnits()
{
	static int sUnits = -1;
	if (sUnits == -1)
	{
		GLint value = 0;
		glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
		sUnits = value;
	}
	return sUnits;
}

namespace
{

const struct
{
		const char* name;
		GLenum value;
} kGlStrings[] = {
	{ "GL_VENDOR", GL_VENDOR },
	{ "GL_RENDERER", GL_RENDERER },
	{ "GL_VERSION", GL_VERSION },
	{ "GL_SHADING_LANGUAGE_VERSION", GL_SHADING_LANGUAGE_VERSION },
	{ "GL_EXTENSIONS", GL_EXTENSIONS }
};
const size_t kNumGlStrings = sizeof(kGlStrings) / sizeof(kGlStrings[0]);

// Kept from the first context that answered: the driver does not change
// within the process, and a thread without the context gets them too.
const char*
GlStringAt(size_t i)
{
	static std::string sAnswers[kNumGlStrings];
	if (sAnswers[i].empty())
	{
		const GLubyte* text = glGetString(kGlStrings[i].value);
		sAnswers[i] = text ? reinterpret_cast<const char*>(text) : "";
	}
	return sAnswers[i].c_str();
}

} // namespace

const char*
CommandBuffer::GetGlString(const char* name)
{
	for (size_t i = 0; name && i < kNumGlStrings; i++)
	{
		if (strcmp(name, kGlStrings[i].name) == 0)
		{
			return GlStringAt(i);
		}
	}
	return "";
}

void
CommandBuffer::CacheContextAnswers()
{
	GetMaxTextureSize();
	GetMaxVertexTextureUnits();
	GetGpuSupportsHighPrecisionFragmentShaders();
	for (size_t i = 0; i < kNumGlStrings; i++)
	{
		GlStringAt(i);
	}
	// The texture uploads prepared on the game's thread ask too.
	GLExtensions::HasBGRATextures();
}

bool
CommandBuffer::GetGpuSupportsHighPrecisionFragmentShaders()
{
	static bool sQueried = false;
	static bool sSupported = false;
	if (sQueried)
	{
		return sSupported;
	}
	GLint range[2] = { 0, 0 };
	GLint precision = 0;
	glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_LOW_FLOAT, range, &precision);
	glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_MEDIUM_FLOAT, range, &precision);
	glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
	sSupported = range[0] != 0 || range[1] != 0 || precision != 0;
	sQueried = true;
	return sSupported;
}

} // namespace Kav
