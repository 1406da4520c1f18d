#ifndef Kav_GLExtensions_H
#define Kav_GLExtensions_H

#include "Kav_GL.h"

namespace Kav
{

// The vertex-array-object entry points of GL_OES_vertex_array_object,
// resolved through EGL once a context is current. Without the extension,
// HasVertexArrays is false and the other calls do nothing (generated names
// stay 0). Also whether textures can be given in BGRA order
// (GL_EXT_texture_format_BGRA8888) and indices as 32-bit integers
// (GL_OES_element_index_uint); both false until a context answers.
class GLExtensions
{
	public:
		static bool HasVertexArrays();
		static bool HasBGRATextures();
		static bool HasUintIndices();
		static void GenVertexArrays(GLsizei count, GLuint* names);
		static void BindVertexArray(GLuint name);
		static void DeleteVertexArrays(GLsizei count, const GLuint* names);
};

} // namespace Kav

#endif
