#include "Kav_SDLSurface.h"

#include "Kav_CommandBuffer.h"
#include "Kav_LinuxDisplayLoss.h"

#include <SDL.h>

namespace Kav
{

SDLSurface*
SDLSurface::Create(const LinuxPlatform& platform, SDL_Window* window, std::string& error)
{
	SDLSurface* surface = new SDLSurface(platform, window);
	if (!surface->Open(error))
	{
		delete surface;
		return nullptr;
	}
	return surface;
}

SDLSurface::SDLSurface(const LinuxPlatform& platform, SDL_Window* window) :
	LinuxScreenSurface(platform),
	fWindow(window),
	fContext(nullptr),
	fKeepsLastFrame(false),
	fLastFrame(),
	fFrameWidth(0),
	fFrameHeight(0)
{
}

SDLSurface::~SDLSurface()
{
	StopReplay();
	if (fContext)
	{
		SDL_GL_DeleteContext(fContext);
	}
}

bool
SDLSurface::Open(std::string& error)
{
	if (!fWindow)
	{
		error = "there is no window";
		return false;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	fContext = SDL_GL_CreateContext(fWindow);
	if (!fContext)
	{
		error = SDL_GetError();
		return false;
	}

	// The host paces the frames; waiting for the display as well would make
	// them late.
	SDL_GL_SetSwapInterval(0);

	// Both buffers start black: the one shown and the one drawn next. What
	// the game may ask of the context is asked now, while it is current here.
	ClearDrawable();
	SDL_GL_SwapWindow(fWindow);
	ClearDrawable();
	CommandBuffer::CacheContextAnswers();
	return true;
}

// SDL returns at once when the context is current on this thread already.
void
SDLSurface::MakeContextCurrent()
{
	SDL_GL_MakeCurrent(fWindow, fContext);
}

void
SDLSurface::ReleaseContext()
{
	if (SDL_GL_GetCurrentContext())
	{
		SDL_GL_MakeCurrent(fWindow, nullptr);
	}
}

void
SDLSurface::WillPresent()
{
	SDL_GL_GetDrawableSize(fWindow, &fFrameWidth, &fFrameHeight);
}

void
SDLSurface::Present()
{
	// The window is gone with its display, and the driver's drawable with
	// it: the frame kept stays the last one shown.
	if (LinuxDisplayLoss::IsLost()) { return; }
	if (fKeepsLastFrame)
	{
		ReadDrawable(fLastFrame, fFrameWidth, fFrameHeight);
	}
	SDL_GL_SwapWindow(fWindow);
}

int
SDLSurface::Width() const
{
	int width = 0;
	SDL_GL_GetDrawableSize(fWindow, &width, nullptr);
	return width;
}

int
SDLSurface::Height() const
{
	int height = 0;
	SDL_GL_GetDrawableSize(fWindow, nullptr, &height);
	return height;
}

int
SDLSurface::ScaledWidth() const
{
	int width = 0;
	SDL_GetWindowSize(fWindow, &width, nullptr);
	return width;
}

int
SDLSurface::ScaledHeight() const
{
	int height = 0;
	SDL_GetWindowSize(fWindow, nullptr, &height);
	return height;
}

bool
SDLSurface::Resize(int width, int height, std::string& error)
{
	WaitForReplay();
	if (width != ScaledWidth() || height != ScaledHeight())
	{
		SDL_SetWindowSize(fWindow, width, height);
	}
	// A frame kept from the old size is no longer the screen.
	fLastFrame.clear();
	return true;
}

void
SDLSurface::ReadPixels(std::vector<uint8_t>& rgba)
{
	WaitForReplay();
	if (fLastFrame.empty())
	{
		LinuxScreenSurface::ReadPixels(rgba);
		return;
	}
	rgba = fLastFrame;
}

} // namespace Kav
