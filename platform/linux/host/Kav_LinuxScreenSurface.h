#ifndef Kav_LinuxScreenSurface_H
#define Kav_LinuxScreenSurface_H

#include "Kav_PlatformSurface.h"
#include "Kav_ReplayThread.h"

#include <stdint.h>
#include <string>
#include <vector>

namespace Kav
{

class LinuxPlatform;

// A screen surface of the Linux platform: a GLES2 context with its drawable.
// The screen is turned to the game's orientation (Info.json), and later to
// the device's: its natural, portrait size is its pixel size turned back. The platform knows the one the
// display owns, so the host can read the screen back for a screenshot.
// Frames are replayed on a thread of the surface's own (ReplayThread), which
// takes the context for its first frame and keeps it from frame to frame;
// the game's thread takes it back in SetCurrent, which has the replay
// thread let it go first, and gives it up again in RenderFrame. Taking and
// letting go of a context are round trips to the window system, so a frame
// that needs no GL on the game's thread moves it nowhere.
class LinuxScreenSurface : public PlatformSurface
{
	public:
		LinuxScreenSurface(const LinuxPlatform& platform);
		virtual ~LinuxScreenSurface();

	public:
		// Waits for a frame being replayed, then makes the context current on
		// the calling thread, taken back from the replay thread.
		virtual void SetCurrent() override;
		// Waits for a frame being replayed, then presents what the calling
		// thread drew.
		virtual void Flush() override;
		// The calling thread lets the context go if it holds it and the
		// replay thread replays and presents the frame, unless
		// ORVANE_RENDER_THREAD=0.
		virtual void RenderFrame(MRenderHook& renderer) override;
		virtual void WaitForReplay() override { fReplay.Wait(); }
		virtual int GetOrientation() const override;
		virtual int NativeWidth() const override;
		virtual int NativeHeight() const override;

		// The screen turned with the device (an upright orientation).
		void SetOrientation(int orientation);
		// A new size in pixels; false with the reason when the drawable
		// cannot have it.
		virtual bool Resize(int width, int height, std::string& error) = 0;

		// Called before the first frame by a host that will read the screen:
		// a drawable whose contents do not survive presenting copies each
		// frame out first.
		virtual void KeepLastFrame();
		// What the screen shows, Width() x Height() RGBA pixels, top row first.
		virtual void ReadPixels(std::vector<uint8_t>& rgba);

	protected:
		// The context current on the calling thread (it may be already).
		virtual void MakeContextCurrent() = 0;
		// No context current on the calling thread (at once when none is).
		virtual void ReleaseContext() = 0;
		// On the game's thread before a frame is presented, by whichever
		// thread: what presenting needs from the window is read here.
		virtual void WillPresent() {}
		// Presents the frame drawn with the context current on this thread.
		virtual void Present() = 0;
		// A subclass stops the thread before its context goes.
		void StopReplay() { fReplay.Stop(); }

		bool IsLandscape() const;
		// Reads the drawable of the current context.
		void ReadDrawable(std::vector<uint8_t>& rgba) const;
		void ReadDrawable(std::vector<uint8_t>& rgba, int width, int height) const;
		// Fills the drawable of the current context with opaque black.
		void ClearDrawable() const;

	private:
		// On the replay thread.
		void Replay(MRenderHook& renderer);
		void LetGoOnReplay();

	private:
		const LinuxPlatform& fPlatform;
		int fOrientation;
		// Read and written on the replay thread only: it holds the context.
		bool fIsHeldByReplay;
		// Read and written on the game's thread only: a frame was handed
		// over since the replay thread last let the context go.
		bool fMayBeHeldByReplay;
		ReplayThread fReplay;
};

} // namespace Kav

#endif
