#include "Kav_LinuxScreenSurface.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_MRenderHook.h"

#include <GLES2/gl2.h>

#include <string.h>

namespace Kav
{

LinuxScreenSurface::LinuxScreenSurface(const LinuxPlatform& platform) :
	PlatformSurface(),
	fPlatform(platform),
	fOrientation(platform.GetSettings().orientation),
	fIsHeldByReplay(false),
	fMayBeHeldByReplay(false),
	fReplay([this](MRenderHook& renderer)
		{ Replay(renderer); },
		[this]
		{ LetGoOnReplay(); })
{
}

LinuxScreenSurface::~LinuxScreenSurface()
{
	fPlatform.WillDestroyScreenSurface(this);
}

int
LinuxScreenSurface::GetOrientation() const
{
	return DeviceOrientation::IsUpright(fOrientation) ? fOrientation : (int)DeviceOrientation::kUpright;
}

void
LinuxScreenSurface::SetOrientation(int orientation)
{
	if (DeviceOrientation::IsUpright(orientation)) { fOrientation = orientation; }
}

void
LinuxScreenSurface::SetCurrent()
{
	// Every frame handed over sets the flag, and TakeBack waits for the
	// frame being replayed: without the flag, none is.
	if (fMayBeHeldByReplay)
	{
		fReplay.TakeBack();
		fMayBeHeldByReplay = false;
	}
	MakeContextCurrent();
}

void
LinuxScreenSurface::Flush()
{
	WaitForReplay();
	WillPresent();
	Present();
}

void
LinuxScreenSurface::RenderFrame(MRenderHook& renderer)
{
	if (!fReplay.IsEnabled())
	{
		PlatformSurface::RenderFrame(renderer);
		return;
	}
	WaitForReplay();
	WillPresent();
	// A context is current on one thread at a time: this one lets it go
	// when it took it for the frame, and takes it back in its next
	// SetCurrent.
	ReleaseContext();
	fMayBeHeldByReplay = true;
	fReplay.Start(renderer);
}

void
LinuxScreenSurface::Replay(MRenderHook& renderer)
{
	if (!fIsHeldByReplay)
	{
		MakeContextCurrent();
		fIsHeldByReplay = true;
	}
	renderer.Render();
	Present();
}

void
LinuxScreenSurface::LetGoOnReplay()
{
	if (fIsHeldByReplay)
	{
		ReleaseContext();
		fIsHeldByReplay = false;
	}
}

bool
LinuxScreenSurface::IsLandscape() const
{
	int orientation = GetOrientation();
	return orientation == DeviceOrientation::kSidewaysRight || orientation == DeviceOrientation::kSidewaysLeft;
}

int
LinuxScreenSurface::NativeWidth() const
{
	return IsLandscape() ? Height() : Width();
}

int
LinuxScreenSurface::NativeHeight() const
{
	return IsLandscape() ? Width() : Height();
}

void
LinuxScreenSurface::KeepLastFrame()
{
}

void
LinuxScreenSurface::ReadPixels(std::vector<uint8_t>& rgba)
{
	SetCurrent();
	ReadDrawable(rgba);
}

// GL's rows run bottom-up; the result's run top-down.
void
LinuxScreenSurface::ReadDrawable(std::vector<uint8_t>& rgba) const
{
	ReadDrawable(rgba, Width(), Height());
}

void
LinuxScreenSurface::ReadDrawable(std::vector<uint8_t>& rgba, int width, int height) const
{
	size_t rowBytes = (size_t)width * 4;
	std::vector<uint8_t> bottomUp(rowBytes * height);
	rgba.resize(bottomUp.size());
	if (bottomUp.empty())
	{
		return;
	}

	// The screen is the default frame buffer, whatever the renderer bound last.
	GLint previous = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
	glBindFramebuffer(GL_FRAMEBUFFER, previous);
	for (int row = 0; row < height; row++)
	{
		memcpy(&rgba[row * rowBytes], &bottomUp[(height - 1 - row) * rowBytes], rowBytes);
	}
}

void
LinuxScreenSurface::ClearDrawable() const
{
	glViewport(0, 0, Width(), Height());
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace Kav
