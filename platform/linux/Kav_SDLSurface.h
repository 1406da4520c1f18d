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
class SDLSurface : public LinuxScreenSurface
{
	public:
		// Null, with the reason in error, when the window gets no GLES2
		// context. The new surface is current and black.
		static SDLSurface* Create(const LinuxPlatform& platform, SDL_Window* window, std::string& error);
		virtual ~SDLSurface();

	public:
		virtual void SetCurrent() override;
		// Swaps the window's buffers.
		virtual void Flush() override;
		virtual int Width() const override;
		virtual int Height() const override;
		virtual int ScaledWidth() const override;
		virtual int ScaledHeight() const override;
		// The window takes that size (a person resizing it already did).
		virtual bool Resize(int width, int height, std::string& error) override;

		// The back buffer is undefined after a swap: with this, each frame is
		// copied out before it is presented.
		virtual void KeepLastFrame() override { fKeepsLastFrame = true; }
		virtual void ReadPixels(std::vector<uint8_t>& rgba) override;

	private:
		SDLSurface(const LinuxPlatform& platform, SDL_Window* window);
		bool Open(std::string& error);

	private:
		SDL_Window* fWindow;
		void* fContext;
		bool fKeepsLastFrame;
		std::vector<uint8_t> fLastFrame;
};

} // namespace Kav

#endif
