#ifndef Kav_LinuxVideoPlayer_H
#define Kav_LinuxVideoPlayer_H

#include "Kav_PlatformVideoPlayer.h"

namespace Kav
{

class PlatformVideoObject;

// media.playVideo: the video view of native.newVideo, screen-sized, on the
// display's overlay above the game. The end of the video, or a video that
// cannot be played, takes it away and sends one "completion" (a failure on
// the next frame, never inside the call). A second video replaces the first
// without a completion for it. The video takes the touches meant for the
// game; shown with controls, a finger lifted anywhere closes it (with its
// completion), as a phone's Done button does. No controls are drawn.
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

		// phase is a TouchEvent phase; false when no video is shown.
		bool TakesTouch(int phase);

	private:
		static void OnVideo(void* user, int phase);
		void Dismiss();
		// Takes the video away and tells the listener.
		void End();

	private:
		PlatformVideoObject* fView;
};

} // namespace Kav

#endif
