#ifndef Kav_SDLSurface_H
#define Kav_SDLSurface_H

#include "Kav_LinuxScreenSurface.h"

#include <string>

struct SDL_Window;

namespace Kav
{

// The screen of a windowed run: a GLES2 context on the SDL window, which
// must have been created for OpenGL. Sizes are the drawable's pixels; the
// scaled sizes are the window's points.
//
// Frames are replayed and swapped on the replay thread, which makes the
// window's context current there through SDL; the window itself (events,
// sizes, every other SDL call) stays with the game's thread. SDL keeps the
// current context per thread, and its X11 connection is thread-safe (Xlib
// takes its lock on every call), so only these calls cross threads: making
// the context current, which never overlaps between the two threads since
// each waits for the other to let it go, and the swap, which reads the
// window's native handle only. What the swap needs from the window (the
// drawable's size) is read on the game's thread before the frame is handed
// over.
class SDLSurface : public LinuxScreenSurface
{
	public:
		// Null, with the reason in error, when the window gets no GLES2
		// context. The new surface is current and black.
		static SDLSurface* Create(const LinuxPlatform& platform, SDL_Window* window, std::string& error);
		virtual ~SDLSurface();

	public:
		virtual int Width() const override;
		virtual int Height() const override;
		virtual int ScaledWidth() const override;
		virtual int ScaledHeight() const override;
		// The window takes that size (a person resizing it already did), once
		// the frame being replayed was presented.
		virtual bool Resize(int width, int height, std::string& error) override;

		// The back buffer is undefined after a swap: with this, each frame is
		// copied out before it is presented.
		virtual void KeepLastFrame() override { fKeepsLastFrame = true; }
		virtual void ReadPixels(std::vector<uint8_t>& rgba) override;

	protected:
		virtual void MakeContextCurrent() override;
		virtual void ReleaseContext() override;
		virtual void WillPresent() override;
		// Swaps the window's buffers.
		virtual void Present() override;

	private:
		SDLSurface(const LinuxPlatform& platform, SDL_Window* window);
		bool Open(std::string& error);

	private:
		SDL_Window* fWindow;
		void* fContext;
		bool fKeepsLastFrame;
		std::vector<uint8_t> fLastFrame;
		// The drawable's size when the frame being presented was handed over.
		int fFrameWidth;
		int fFrameHeight;
};

} // namespace Kav

#endif
