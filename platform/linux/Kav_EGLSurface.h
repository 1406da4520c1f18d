#ifndef Kav_EGLSurface_H
#define Kav_EGLSurface_H

#include "Kav_LinuxScreenSurface.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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
		// Waits for a frame being replayed, then makes the context current on
		// the calling thread.
		virtual void SetCurrent() override;
		// A pbuffer has nothing to present: the drawing is submitted, then the
		// previous frame is waited for, as a swap chain of two would. Without
		// the wait a software driver keeps every submitted frame in memory and
		// draws one while the next is built, so frame times read too short.
		virtual void Flush() override;
		// The replay, the submission and the wait for the previous frame run
		// on the surface's own thread, which holds the context meanwhile: the
		// software driver transforms and sets up every triangle on the thread
		// that draws, and the game's next frame need not wait for that. Turned
		// off with ORVANE_RENDER_THREAD=0 in the environment.
		virtual void RenderFrame(Renderer& renderer) override;
		virtual int Width() const override { return fWidth; }
		virtual int Height() const override { return fHeight; }
		// A new pbuffer of that size takes the old one's place; it starts black.
		virtual bool Resize(int width, int height, std::string& error) override;

	private:
		EGLSurface(const LinuxPlatform& platform, int width, int height);
		bool Open(std::string& error);
		void Close();
		void WaitForFrame();
		// The frame's commands are in the context current on this thread.
		void SubmitFrame();
		void WaitForReplay();
		void StopReplayThread();
		static void StopReplaysAtExit();
		void RunReplayThread();

	private:
		int fWidth;
		int fHeight;
		void* fDisplay;
		void* fSurface;
		void* fConfig;
		void* fContext;
		// The fence after the last submitted frame, null before the first.
		void* fFrameFence;
		bool fUsesReplayThread;
		std::thread fReplayThread;
		std::mutex fReplayMutex;
		std::condition_variable fReplayChanged;
		// The renderer whose frame the thread replays; null when it is idle.
		Renderer* fReplaying;
		bool fStopping;
};

} // namespace Kav

#endif
