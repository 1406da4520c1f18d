#include "Kav_GLExtensions.h"

#include <EGL/egl.h>

#include <string.h>

namespace Kav
{

namespace
{

struct VertexArrayFunctions
{
		bool resolved;
		PFNGLGENVERTEXARRAYSOESPROC gen;
		PFNGLBINDVERTEXARRAYOESPROC bind;
		PFNGLDELETEVERTEXARRAYSOESPROC remove;
		bool bgraTextures;
		bool uintIndices;
};

VertexArrayFunctions sFunctions = { false, NULL, NULL, NULL, false, false };

bool
HasExtension(const char* extensions, const char* name)
{
	size_t length = strlen(name);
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
const VertexArrayFunctions&
Functions()
{
	if (sFunctions.resolved)
	{
		return sFunctions;
	}
	const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
	if (!extensions)
	{
		return sFunctions;
	}
	sFunctions.resolved = true;
	sFunctions.bgraTextures = HasExtension(extensions, "GL_EXT_texture_format_BGRA8888");
	sFunctions.uintIndices = HasExtension(extensions, "GL_OES_element_index_uint");
	if (!HasExtension(extensions, "GL_OES_vertex_array_object"))
	{
		return sFunctions;
	}
	sFunctions.gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
	sFunctions.bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
	sFunctions.remove = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
	if (!sFunctions.gen || !sFunctions.bind || !sFunctions.remove)
	{
		sFunctions.gen = NULL;
		sFunctions.bind = NULL;
		sFunctions.remove = NULL;
	}
	return sFunctions;
}

} // namespace

bool
GLExtensions::HasVertexArrays()
{
	return Functions().gen != NULL;
}

bool
GLExtensions::HasBGRATextures()
{
	return Functions().bgraTextures;
}

bool
GLExtensions::HasUintIndices()
{
	return Functions().uintIndices;
}

void
GLExtensions::GenVertexArrays(GLsizei count, GLuint* names)
{
	const VertexArrayFunctions& f = Functions();
	if (f.gen)
	{
		f.gen(count, names);
		return;
	}
	for (GLsizei i = 0; i < count; i++)
	{
		names[i] = 0;
	}
}

void
GLExtensions::BindVertexArray(GLuint name)
{
	const VertexArrayFunctions& f = Functions();
	if (f.bind)
	{
		f.bind(name);
	}
}

void
GLExtensions::DeleteVertexArrays(GLsizei count, const GLuint* names)
{
	const VertexArrayFunctions& f = Functions();
	if (f.remove)
	{
		f.remove(count, names);
	}
}

} // namespace Kav
