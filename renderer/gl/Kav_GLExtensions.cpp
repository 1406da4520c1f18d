/*
 * Answers extension questions from a single process-wide record, filled the first time a context
 * supplies its extension string. The vertex array calls go through entry points kept in that
 * record and fall back to doing nothing.
 */
#include "Kav_GLExtensions.h"

#include <EGL/egl.h>

#include <string.h>

namespace Kav
{

namespace
{

struct Answers
{
		bool resolved;
		PFNGLGENVERTEXARRAYSOESPROC gen;
		PFNGLBINDVERTEXARRAYOESPROC bind;
		PFNGLDELETEVERTEXARRAYSOESPROC remove;
		bool bgraTextures;
		bool uintIndices;
};

Answers sAnswers = { false, NULL, NULL, NULL, false, false };

bool
HasExtension(const char* extensions, const char* name)
{
	size_t length = strlen(name);
	// Accepts whole words only, since one extension's name can be the start of a longer one. A
	// partial match moves the search on past it.
	for (const char* p = strstr(extensions, name); p; p = strstr(p + length, name))
	{
		bool starts = p == extensions || p[-1] == ' ';
		bool ends = p[length] == ' ' || p[length] == '\0';
		if (starts && ends)
		{
			return true;
		}
	}
	return false;
}

// Resolved only once a context answers: without one the extension string is
// null and the question stays open.
const Answers&
Resolved()
{
	if (sAnswers.resolved)
	{
		return sAnswers;
	}
	const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
	if (!extensions)
	{
		return sAnswers;
	}
	// Set before the vertex array test, so a missing extension is a final answer too.
	sAnswers.resolved = true;
	sAnswers.bgraTextures = HasExtension(extensions, "GL_EXT_texture_format_BGRA8888");
	sAnswers.uintIndices = HasExtension(extensions, "GL_OES_element_index_uint");
	// The string decides first, because eglGetProcAddress may return a non-null pointer for a
	// function the context does not support.
	if (!HasExtension(extensions, "GL_OES_vertex_array_object"))
	{
		return sAnswers;
	}
	sAnswers.gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
	sAnswers.bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
	sAnswers.remove = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
	// All three or none: HasVertexArrays tests gen alone and speaks for the others.
	if (!sAnswers.gen || !sAnswers.bind || !sAnswers.remove)
	{
		sAnswers.gen = NULL;
		sAnswers.bind = NULL;
		sAnswers.remove = NULL;
	}
	return sAnswers;
}

} // namespace

bool
GLExtensions::HasVertexArrays()
{
	return Resolved().gen != NULL;
}

bool
GLExtensions::HasBGRATextures()
{
	return Resolved().bgraTextures;
}

bool
GLExtensions::HasUintIndices()
{
	return Resolved().uintIndices;
}

void
GLExtensions::GenVertexArrays(GLsizei count, GLuint* names)
{
	const Answers& f = Resolved();
	if (f.gen)
	{
		f.gen(count, names);
		return;
	}
	// Zero is never a generated name, so callers can tell that no array was made.
	for (GLsizei i = 0; i < count; i++)
	{
		names[i] = 0;
	}
}

void
GLExtensions::BindVertexArray(GLuint name)
{
	const Answers& f = Resolved();
	if (f.bind)
	{
		f.bind(name);
	}
}

void
GLExtensions::DeleteVertexArrays(GLsizei count, const GLuint* names)
{
	const Answers& f = Resolved();
	if (f.remove)
	{
		f.remove(count, names);
	}
}

} // namespace Kav
