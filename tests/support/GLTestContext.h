#ifndef GLTestContext_H
#define GLTestContext_H

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <stddef.h>
#include <stdint.h>
#include <vector>

// A headless GLES2 context on Mesa's surfaceless platform with a small RGBA
// pbuffer, current while the object lives. The display stays initialised for
// the process: terminating it unloads the driver with a few of its own
// allocations still held, which the leak checker reports.
class GLTestContext
{
	public:
		GLTestContext(int width, int height) :
			fDisplay(EGL_NO_DISPLAY), fSurface(EGL_NO_SURFACE), fContext(EGL_NO_CONTEXT)
		{
			PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
				(PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
			if (!getPlatformDisplay)
			{
				return;
			}
			fDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
			if (fDisplay == EGL_NO_DISPLAY || !eglInitialize(fDisplay, NULL, NULL))
			{
				return;
			}
			const EGLint configAttributes[] = {
				EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
				EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
				EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
				EGL_NONE
			};
			EGLConfig config;
			EGLint count = 0;
			if (!eglChooseConfig(fDisplay, configAttributes, &config, 1, &count) || count < 1)
			{
				return;
			}
			const EGLint surfaceAttributes[] = { EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE };
			fSurface = eglCreatePbufferSurface(fDisplay, config, surfaceAttributes);
			eglBindAPI(EGL_OPENGL_ES_API);
			const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
			fContext = eglCreateContext(fDisplay, config, EGL_NO_CONTEXT, contextAttributes);
			if (fSurface == EGL_NO_SURFACE || fContext == EGL_NO_CONTEXT)
			{
				return;
			}
			eglMakeCurrent(fDisplay, fSurface, fSurface, fContext);
		}

		~GLTestContext()
		{
			if (fDisplay == EGL_NO_DISPLAY)
			{
				return;
			}
			eglMakeCurrent(fDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
			if (fContext != EGL_NO_CONTEXT)
			{
				eglDestroyContext(fDisplay, fContext);
			}
			if (fSurface != EGL_NO_SURFACE)
			{
				eglDestroySurface(fDisplay, fSurface);
			}
		}

		bool IsValid() const { return fContext != EGL_NO_CONTEXT && eglGetCurrentContext() == fContext; }

		// RGBA bytes of one pixel of the bound frame buffer, rows counted from the bottom.
		std::vector<uint8_t> Pixel(int x, int y) const
		{
			std::vector<uint8_t> rgba(4, 0);
			glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
			return rgba;
		}

	private:
		EGLDisplay fDisplay;
		EGLSurface fSurface;
		EGLContext fContext;
};

#endif
