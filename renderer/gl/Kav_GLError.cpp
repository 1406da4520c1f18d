/*
 * Takes a pending GL error, if there is one, and logs its name with the place that asked.
 */
#include "Kav_GLError.h"

#include "Kav_GL.h"
#include "Kav_Log.h"

namespace Kav
{

// glGetError clears the flag it returns, so a call reports one error at most, and that error may
// come from any GL call since the last check.
void
GLCheckError(const char* file, int line)
{
	const char* format = NULL;
	switch (glGetError())
	{
		case GL_NO_ERROR:
			return;
		case GL_INVALID_ENUM:
			format = "GL_INVALID_ENUM (%s:%d)";
			break;
		case GL_INVALID_VALUE:
			format = "GL_INVALID_VALUE (%s:%d)";
			break;
		case GL_INVALID_OPERATION:
			format = "GL_INVALID_OPERATION (%s:%d)";
			break;
		case GL_OUT_OF_MEMORY:
			format = "GL_OUT_OF_MEMORY (%s:%d)";
			break;
		case GL_INVALID_FRAMEBUFFER_OPERATION:
			format = "GL_INVALID_FRAMEBUFFER_OPERATION (%s:%d)";
			break;
		default:
			format = "Unknown OpenGL error (%s:%d)";
			break;
	}
	GLLogError(format, file, line);
}

void
GLLogError(const char* format, const char* file, int line)
{
	Kav_Log(format, file, line);
}

} // namespace Kav
