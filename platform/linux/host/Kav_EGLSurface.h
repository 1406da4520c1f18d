#ifndef Kav_EGLSurface_H
#define Kav_EGLSurface_H

#include "Kav_LinuxScreenSurface.h"

#include <string>

namespace Kav
{

// The headless screen: a GLES2 context over Mesa's surfaceless platform
// drawing into a pbuffer of the screen's size. Needs no display server.
class EGLSurface : public LinuxScreenSurface
{
	public:
		// Null, with the reason in error, when EGL cannot give a GLES2 context
		// and a pbuffer of that size. The new surface is current and black.
		static EGLSurface* Create(const LinuxPlatform& platform, int width, int height, std::string& error);
		virtual ~EGLSurface();

	public:
		virtual int Width() const override { return fWidth; }
		virtual int Height() const override { return fHeight; }
		// A new pbuffer of that size takes the old one's place; it starts black.
		virtual bool Resize(int width, int height, std::string& error) override;

	protected:
		virtual void MakeContextCurrent() override;
		virtual void ReleaseContext() override;
		// A pbuffer has nothing to present: the drawing is submitted, then the
		// previous frame is waited for, as a swap chain of two would. Without
		// the wait a software driver keeps every submitted frame in memory and
		// draws one while the next is built, so frame times read too short.
		virtual void Present() override;

	private:
		EGLSurface(const LinuxPlatform& platform, int width, int height);
		bool Open(std::string& error);
		void Close();
		void WaitForFrame();

	private:
		int fWidth;
		int fHeight;
		void* fDisplay;
		void* fSurface;
		void* fConfig;
		void* fContext;
		// The fence after the last submitted frame, null before the first.
		void* fFrameFence;
};

} // namespace Kav

#endif
