/*
 * Holds the text of one shader effect as heap copies and maps mask counts to shader versions and
 * back. The three main setters go through ReplaceText, and Deallocate frees what they stored and
 * nulls the pointers, so the destructor can run it again. The fallback sources are strings and
 * survive Deallocate. The mask functions are static and depend on the order of the _Version
 * values.
 */
#include "Kav_Program.h"

#include "Kav_ProgramHeader.h"

#include <stdlib.h>

namespace Kav
{

// The copy is made before the old text is freed, so text may be the string currently held.
static void
ReplaceText(char*& target, const char* text)
{
	if (!text)
	{
		return;
	}
	char* copy = Kav_CheckedStrdup(text);
	free(target);
	target = copy;
}

Program::Program(Kav_Allocator* allocator) :
	CPUResource(allocator),
	fVertexShaderSource(NULL),
	fFragmentShaderSource(NULL),
	fHeaderSource(NULL),
	fFallbackVertexSource(),
	fFallbackFragmentSource(),
	fVertexKernelStartLine(0),
	fFragmentKernelStartLine(0),
	fShaderResource(NULL),
	fTimeTransform(NULL),
	fCompilerVerbose(false),
	fDefaultKernel(false)
{
}

Program::~Program()
{
	Deallocate();
}

CPUResource::_ResourceType
Program::GetType() const
{
	return kProgram;
}

void
Program::Allocate()
{
}

void
Program::Deallocate()
{
	free(fVertexShaderSource);
	fVertexShaderSource = NULL;
	free(fFragmentShaderSource);
	fFragmentShaderSource = NULL;
	free(fHeaderSource);
	fHeaderSource = NULL;
}

void
Program::SetVertexShaderSource(const char* source)
{
	ReplaceText(fVertexShaderSource, source);
}

void
Program::SetFragmentShaderSource(const char* source)
{
	ReplaceText(fFragmentShaderSource, source);
}

void
Program::SetHeaderSource(const char* source)
{
	ReplaceText(fHeaderSource, source);
}

// Null clears the stored text here, while the setters above keep theirs.
void
Program::SetFallbackSources(const char* vertex, const char* fragment)
{
	fFallbackVertexSource = vertex ? vertex : "";
	fFallbackFragmentSource = fragment ? fragment : "";
}

const char*
Program::HeaderForLanguage(_Language language, const ProgramHeader& header)
{
	static char sBuffer[256];
	header.CopyHeaderSource(language, sBuffer, sizeof(sBuffer));
	return sBuffer;
}

Program::_Version
Program::VersionForMasks(unsigned int maskCount, bool perVertexMask)
{
	// Unclamped, a count of 4 would come out as kWireframe.
	if (maskCount > kMaskCount3)
	{
		maskCount = kMaskCount3;
	}
	if (perVertexMask && maskCount > 0)
	{
		// Two masks give 5 + 2 - 1 = 6, kVertexMaskCount2, which MaskCountOf turns back into 2.
		return _Version(kVertexMaskCount1 + int(maskCount) - 1);
	}
	return _Version(maskCount);
}

unsigned int
Program::MaskCountOf(_Version version)
{
	if (version >= kVertexMaskCount1 && version <= kVertexMaskCount3)
	{
		return unsigned(version - kVertexMaskCount1 + 1);
	}
	return version >= kMaskCount0 && version <= kMaskCount3 ? unsigned(version) : 0;
}

bool
Program::ReadsVertexMask(_Version version)
{
	return version >= kVertexMaskCount1 && version <= kVertexMaskCount3;
}

int
Program::CountLines(const char* text)
{
	if (!text)
	{
		return 0;
	}
	int result = 0;
	for (const char* p = text; *p; p++)
	{
		// Counts line breaks, so a last line without one adds nothing.
		result += *p == '\n';
	}
	return result;
}

} // namespace Kav
