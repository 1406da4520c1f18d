#include "Kav_CommandBuffer.h"

#include <string>

#include <GLES2/gl2.h>

#include <stdlib.h>
#include <string.h>

namespace Kav
{

CommandBuffer::CommandBuffer(Kav_Allocator* allocator)
:	fAllocator(allocator),
	fBuffer(NULL),
	fReadPosition(NULL),
	fNumCommands(0),
	fBytesAllocated(0),
	fBytesUsed(0)
{
}

CommandBuffer::~CommandBuffer()
{
	free(fBuffer);
}

// Grows to the larger of twice the size (4 when empty) and what is needed.
void CommandBuffer::Reserve(uint32_t count)
{
	uint32_t needed = fBytesUsed + count;
	if (fBytesAllocated >= needed)
	{
		return;
	}
	uint32_t doubled = fBytesUsed ? 2 * fBytesUsed : 4;
	uint32_t capacity = doubled > needed ? doubled : needed;
	unsigned char* buffer = static_cast<unsigned char*>(Kav_CheckedMalloc(capacity));
	if (fBuffer)
	{
		memcpy(buffer, fBuffer, fBytesUsed);
		free(fBuffer);
	}
	fBuffer = buffer;
	fBytesAllocated = capacity;
}

void CommandBuffer::WriteBytes(const void* bytes, uint32_t count)
{
	Reserve(count);
	memcpy(fBuffer + fBytesUsed, bytes, count);
	fBytesUsed += count;
}

void CommandBuffer::ReadBytes(void* bytes, uint32_t count)
{
	const unsigned char* end = fBuffer + fBytesUsed;
	uint32_t available = fReadPosition && fReadPosition < end ? uint32_t(end - fReadPosition) : 0;
	uint32_t taken = count < available ? count : available;
	if (taken)
	{
		memcpy(bytes, fReadPosition, taken);
		fReadPosition += taken;
	}
	if (taken < count)
	{
		memset(static_cast<unsigned char*>(bytes) + taken, 0, count - taken);
	}
}

bool CommandBuffer::AtEnd() const
{
	return !fReadPosition || fReadPosition >= fBuffer + fBytesUsed;
}

void CommandBuffer::ResetStream()
{
	fBytesUsed = 0;
	fNumCommands = 0;
	fReadPosition = fBuffer;
}

int CommandBuffer::GetMaxTextureSize()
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

int CommandBuffer::GetMaxVertexTextureUnits()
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

const struct { const char* name; GLenum value; } kGlStrings[] =
{
	{ "GL_VENDOR", GL_VENDOR },
	{ "GL_RENDERER", GL_RENDERER },
	{ "GL_VERSION", GL_VERSION },
	{ "GL_SHADING_LANGUAGE_VERSION", GL_SHADING_LANGUAGE_VERSION },
	{ "GL_EXTENSIONS", GL_EXTENSIONS }
};
const size_t kNumGlStrings = sizeof(kGlStrings) / sizeof(kGlStrings[0]);

// Kept from the first context that answered: the driver does not change
// within the process, and a thread without the context gets them too.
const char* GlStringAt(size_t i)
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

const char* CommandBuffer::GetGlString(const char* name)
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

void CommandBuffer::CacheContextAnswers()
{
	GetMaxTextureSize();
	GetMaxVertexTextureUnits();
	GetGpuSupportsHighPrecisionFragmentShaders();
	for (size_t i = 0; i < kNumGlStrings; i++)
	{
		GlStringAt(i);
	}
}

bool CommandBuffer::GetGpuSupportsHighPrecisionFragmentShaders()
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
