/*
 * Builds programs by appending a kernel to each of two shell texts kept for the factory's
 * lifetime. The shells come from Initialize or, on first need, from files read by the longer
 * Create, which then hands over to the shorter one. Both shells are set together, and once held
 * they are not replaced.
 */
#include "Kav_ProgramFactory.h"

#include "Kav_Allocator.h"
#include "Kav_Program.h"
#include "Kav_RegularFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

ProgramFactory::ProgramFactory() :
	fVertexShell(NULL),
	fFragmentShell(NULL),
	fVertexShellLength(0),
	fFragmentShellLength(0)
{
}

ProgramFactory::~ProgramFactory()
{
	free(fVertexShell);
	free(fFragmentShell);
}

bool
ProgramFactory::Initialize(const char* vertexShell, const char* fragmentShell)
{
	if (fVertexShell && fFragmentShell)
	{
		return false;
	}
	if (!vertexShell || !fragmentShell)
	{
		return false;
	}
	free(fVertexShell);
	free(fFragmentShell);
	fVertexShellLength = strlen(vertexShell);
	fFragmentShellLength = strlen(fragmentShell);
	fVertexShell = Kav_CheckedStrndup(vertexShell, fVertexShellLength);
	fFragmentShell = Kav_CheckedStrndup(fragmentShell, fFragmentShellLength);
	return true;
}

// A null kernel yields the shell alone. A 5-byte shell and a 3-byte kernel take 9 bytes, with the
// terminator at index 8. The caller frees the result.
static char*
Join(const char* shell, uint32_t shellLength, const char* kernel)
{
	size_t kernelLength = kernel ? strlen(kernel) : 0;
	char* result = static_cast<char*>(Kav_CheckedMalloc(shellLength + kernelLength + 1));
	memcpy(result, shell, shellLength);
	if (kernelLength)
	{
		memcpy(result + shellLength, kernel, kernelLength);
	}
	result[shellLength + kernelLength] = '\0';
	return result;
}

Program*
ProgramFactory::Create(const char* vertexKernel, const char* fragmentKernel) const
{
	if (!fVertexShell || !fFragmentShell)
	{
		return NULL;
	}
	Program* result = new Program(NULL);
	char* vertex = Join(fVertexShell, fVertexShellLength, vertexKernel);
	char* fragment = Join(fFragmentShell, fFragmentShellLength, fragmentKernel);
	result->SetVertexShaderSource(vertex);
	result->SetFragmentShaderSource(fragment);
	// The setters stored their own copies, so the joined texts end here.
	free(vertex);
	free(fragment);
	return result;
}

Program*
ProgramFactory::Create(const char* vertexKernel, const char* vertexShellPath, const char* fragmentKernel, const char* fragmentShellPath)
{
	// With both shells held, the two paths are ignored.
	if (!fVertexShell || !fFragmentShell)
	{
		uint32_t vertexLength = 0, fragmentLength = 0;
		char* vertexShell = ReadFile(vertexShellPath, vertexLength);
		char* fragmentShell = ReadFile(fragmentShellPath, fragmentLength);
		if (!vertexShell || !fragmentShell)
		{
			// One of the two may have loaded; free accepts null for the other, and the members
			// stay as they were.
			free(vertexShell);
			free(fragmentShell);
			return NULL;
		}
		free(fVertexShell);
		free(fFragmentShell);
		fVertexShell = vertexShell;
		fVertexShellLength = vertexLength;
		fFragmentShell = fragmentShell;
		fFragmentShellLength = fragmentLength;
	}
	return Create(vertexKernel, fragmentKernel);
}

// Null on failure, with length left untouched. An empty file gives an empty string, not null. The
// caller frees the result.
char*
ProgramFactory::ReadFile(const char* path, uint32_t& length)
{
	if (!path)
	{
		return NULL;
	}
	FILE* file = RegularFile::OpenStream(path);
	if (!file)
	{
		return NULL;
	}
	char* result = NULL;
	// Stays -1 when the seek to the end fails, which skips the read.
	long size = -1;
	if (fseek(file, 0, SEEK_END) == 0)
	{
		size = ftell(file);
	}
	if (size >= 0 && fseek(file, 0, SEEK_SET) == 0)
	{
		result = static_cast<char*>(Kav_CheckedMalloc(size + 1));
		if (fread(result, 1, size, file) != (size_t)size)
		{
			free(result);
			result = NULL;
		}
		else
		{
			result[size] = '\0';
			length = (uint32_t)size;
		}
	}
	fclose(file);
	return result;
}

} // namespace Kav
