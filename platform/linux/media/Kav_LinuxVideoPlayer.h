#ifndef Kav_LinuxVideoPlayer_H
#define Kav_LinuxVideoPlayer_H

#include "Kav_PlatformVideoPlayer.h"

#include <memory>

namespace Kav
{

class Display;
class LinuxVideoControls;
class PlatformVideoObject;

// media.playVideo: the video view of native.newVideo, screen-sized, on the
// display's overlay above the game. The end of the video, or a video that
// cannot be played, takes it away and sends one "completion" (a failure on
// the next frame, never inside the call). A second video replaces the first
// without a completion for it. The video takes the touches meant for the
// game. Shown with controls, the playback controls are drawn over it and
// take the touches: "Done" takes the video away with its completion, as the
// end would; the button pauses and plays; the track seeks.
class LinuxVideoPlayer : public PlatformVideoPlayer
{
	public:
		typedef PlatformVideoPlayer Super;

	public:
		LinuxVideoPlayer(const LuaStateHandle& handle);
		virtual ~LinuxVideoPlayer();

	public:
		virtual bool Load(const char* path, bool isRemote) override;
		virtual void Play() override;
		// The controls come and go with kShowControls, also while a video shows.
		virtual void SetProperty(uint32_t mask, bool set) override;

		bool IsShown() const { return fView != nullptr; }
		// phase is a TouchEvent phase, the point in screen pixels; false when
		// no video is shown.
		bool TakesTouch(int phase, float x, float y);

	private:
		static void OnVideo(void* user, int phase);
		// The display of the player's Lua state; null once it is gone.
		Display* GetDisplay() const;
		// Shown with controls, a video that plays has them.
		void UpdateControls();
		void Dismiss();
		// Takes the video away and tells the listener.
		void End();

	private:
		PlatformVideoObject* fView;
		std::unique_ptr<LinuxVideoControls> fControls;
};

} // namespace Kav

#endif
