/*
 * Gives the renderer an offscreen pbuffer and a GLES2 context, and keeps the processor from
 * running ahead of the drawing. Create builds the object and runs Open; on failure the
 * destructor's Close releases the handles obtained so far. Present leaves a fence in fFrameFence,
 * and WaitForFrame consumes it before the next frame's fence is stored, before a resize and before
 * teardown. GL and fence creation need the context current on the calling thread.
 */
#include "Kav_EGLSurface.h"

#include "Kav_CommandBuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <stdio.h>
#include <string.h>

// EGL's own name for this is hidden by Kav::EGLSurface inside the namespace.
static const EGLSurface kNoEGLSurface = EGL_NO_SURFACE;

namespace Kav
{

namespace
{

// eglGetError also resets the error, so this must run right after the call that failed, before
// another EGL call. A result reads like "eglCreateContext failed (EGL error 0x3003)".
std::string
Reason(const char* what)
{
	char text[96];
	snprintf(text, sizeof(text), "%s failed (EGL error 0x%04x)", what, (unsigned int)eglGetError());
	return text;
}

EGLDisplay
GetSurfacelessDisplay()
{
	// An extension function has to be looked up at run time. A missing one gives the same answer
	// as a refused platform, so Open has a single case to test.
	auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
	if (!getPlatformDisplay)
	{
		return EGL_NO_DISPLAY;
	}
	return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// EGL_KHR_fence_sync, loaded once; all null when the driver lacks it.
struct
{
		PFNEGLCREATESYNCKHRPROC create;
		PFNEGLCLIENTWAITSYNCKHRPROC wait;
		PFNEGLDESTROYSYNCKHRPROC destroy;
} sFences;

// The display must be initialised already, or its extensions cannot be queried. A non-null create
// tells Present that fences work, so it is loaded last, once wait and destroy are both there.
void
LoadFences(EGLDisplay display)
{
	const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
	if (sFences.create || !extensions || !strstr(extensions, "EGL_KHR_fence_sync"))
	{
		return;
	}
	sFences.wait = (PFNEGLCLIENTWAITSYNCKHRPROC)eglGetProcAddress("eglClientWaitSyncKHR");
	sFences.destroy = (PFNEGLDESTROYSYNCKHRPROC)eglGetProcAddress("eglDestroySyncKHR");
	if (sFences.wait && sFences.destroy)
	{
		sFences.create = (PFNEGLCREATESYNCKHRPROC)eglGetProcAddress("eglCreateSyncKHR");
	}
}

} // namespace

EGLSurface*
EGLSurface::Create(const LinuxPlatform& platform, int width, int height, std::string& error)
{
	if (width < 1 || height < 1)
	{
		error = "the screen size must be at least 1x1";
		return nullptr;
	}
	EGLSurface* surface = new EGLSurface(platform, width, height);
	// Deleting a half-opened surface works because Close tests each handle before destroying it.
	if (!surface->Open(error))
	{
		delete surface;
		return nullptr;
	}
	return surface;
}

EGLSurface::EGLSurface(const LinuxPlatform& platform, int width, int height) :
	LinuxScreenSurface(platform),
	fWidth(width),
	fHeight(height),
	fDisplay(EGL_NO_DISPLAY),
	fSurface(kNoEGLSurface),
	fConfig(nullptr),
	fContext(EGL_NO_CONTEXT),
	fFrameFence(nullptr)
{
}

EGLSurface::~EGLSurface()
{
	Close();
}

bool
EGLSurface::Open(std::string& error)
{
	EGLDisplay display = GetSurfacelessDisplay();
	if (display == EGL_NO_DISPLAY)
	{
		error = "EGL has no surfaceless display (Mesa's EGL_MESA_platform_surfaceless)";
		return false;
	}
	if (!eglInitialize(display, nullptr, nullptr))
	{
		error = Reason("eglInitialize");
		return false;
	}
	// Stored only once initialisation succeeded: Close takes EGL_NO_DISPLAY to mean that there is
	// nothing to release.
	fDisplay = display;
	LoadFences(display);

	const EGLint configAttributes[] = {
		EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
		EGL_RED_SIZE, 8,
		EGL_GREEN_SIZE, 8,
		EGL_BLUE_SIZE, 8,
		EGL_ALPHA_SIZE, 8,
		EGL_NONE
	};
	EGLConfig config = nullptr;
	EGLint configCount = 0;
	// The call can succeed with no match, hence the test of the count. The sizes asked for are
	// minimums.
	if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
	{
		error = "EGL has no RGBA8 pbuffer configuration for GLES2";
		return false;
	}
	fConfig = config;

	const EGLint surfaceAttributes[] = { EGL_WIDTH, fWidth, EGL_HEIGHT, fHeight, EGL_NONE };
	fSurface = eglCreatePbufferSurface(display, config, surfaceAttributes);
	if (fSurface == kNoEGLSurface)
	{
		error = Reason("eglCreatePbufferSurface");
		return false;
	}

	const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
	// eglCreateContext makes a context for the API bound to this thread, so the binding comes
	// first.
	eglBindAPI(EGL_OPENGL_ES_API);
	fContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (fContext == EGL_NO_CONTEXT)
	{
		error = Reason("eglCreateContext");
		return false;
	}
	if (!eglMakeCurrent(display, fSurface, fSurface, fContext))
	{
		error = Reason("eglMakeCurrent");
		return false;
	}

	// The screen is black before the first frame. What the game may ask of
	// the context is asked now, while it is current here.
	ClearDrawable();
	CommandBuffer::CacheContextAnswers();
	return true;
}

// The display stays initialised for the process: terminating it unloads
// the driver, whose state then reads as leaked, and the next surface would
// pay for loading it again.
void
EGLSurface::Close()
{
	if (fDisplay == EGL_NO_DISPLAY)
	{
		return;
	}
	EGLDisplay display = fDisplay;
	StopReplay();
	// The last frame may still be drawing into the pbuffer. The wait needs fDisplay, which is
	// therefore cleared at the very end.
	WaitForFrame();
	// A context that is current is not really destroyed until it is released. Another surface's
	// context is left current.
	if (eglGetCurrentContext() == fContext)
	{
		eglMakeCurrent(display, kNoEGLSurface, kNoEGLSurface, EGL_NO_CONTEXT);
	}
	if (fContext != EGL_NO_CONTEXT)
	{
		eglDestroyContext(display, fContext);
	}
	if (fSurface != kNoEGLSurface)
	{
		eglDestroySurface(display, fSurface);
	}
	fContext = EGL_NO_CONTEXT;
	fSurface = kNoEGLSurface;
	fDisplay = EGL_NO_DISPLAY;
}

bool
EGLSurface::Resize(int width, int height, std::string& error)
{
	if (width < 1 || height < 1)
	{
		error = "the screen size must be at least 1x1";
		return false;
	}
	// An unchanged size keeps the pbuffer and its picture instead of clearing to black.
	if (width == fWidth && height == fHeight)
	{
		return true;
	}

	// The frame being replayed and the one submitted last draw into the old
	// pbuffer: both finish first, and the context comes back to this thread.
	SetCurrent();
	WaitForFrame();
	// The new pbuffer is created and made current before the old one goes, so a failure at either
	// step leaves the old size and drawable in use.
	const EGLint attributes[] = { EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE };
	::EGLSurface surface = eglCreatePbufferSurface(fDisplay, (EGLConfig)fConfig, attributes);
	if (surface == kNoEGLSurface)
	{
		error = Reason("eglCreatePbufferSurface");
		return false;
	}
	if (!eglMakeCurrent(fDisplay, surface, surface, fContext))
	{
		error = Reason("eglMakeCurrent");
		eglDestroySurface(fDisplay, surface);
		return false;
	}
	eglDestroySurface(fDisplay, fSurface);
	fSurface = surface;
	fWidth = width;
	fHeight = height;
	ClearDrawable();
	return true;
}

void
EGLSurface::MakeContextCurrent()
{
	// The drawable is compared as well as the context, since the same context can be bound to
	// another pbuffer. Skipping a needless switch also avoids the flush it implies.
	if (eglGetCurrentContext() != fContext || eglGetCurrentSurface(EGL_DRAW) != fSurface)
	{
		eglMakeCurrent(fDisplay, fSurface, fSurface, fContext);
	}
}

void
EGLSurface::ReleaseContext()
{
	// A context can be current on only one thread at a time, so it must be let go here before
	// another thread can take it.
	if (eglGetCurrentContext() != EGL_NO_CONTEXT)
	{
		eglMakeCurrent(fDisplay, kNoEGLSurface, kNoEGLSurface, EGL_NO_CONTEXT);
	}
}

void
EGLSurface::Present()
{
	EGLDisplay display = fDisplay;
	if (!sFences.create)
	{
		// Without fences the processor waits for this very frame, not the previous one.
		glFinish();
		return;
	}
	// The fence follows the frame's commands, and the flush sends both to the driver. WaitForFrame
	// still finds the older fence, because the new one is stored afterwards: presenting frame 3
	// waits for frame 2.
	EGLSyncKHR fence = sFences.create(display, EGL_SYNC_FENCE_KHR, nullptr);
	glFlush();
	WaitForFrame();
	fFrameFence = fence == EGL_NO_SYNC_KHR ? nullptr : fence;
}

void
EGLSurface::WaitForFrame()
{
	if (fFrameFence)
	{
		// The flags of 0 ask for no flush, so this endless wait relies on the glFlush in Present.
		// Clearing the fence afterwards makes a repeated call return at once.
		sFences.wait(fDisplay, (EGLSyncKHR)fFrameFence, 0, EGL_FOREVER_KHR);
		sFences.destroy(fDisplay, (EGLSyncKHR)fFrameFence);
		fFrameFence = nullptr;
	}
}

} // namespace Kav
