#ifndef Kav_PlatformVideoPlayer_H
#define Kav_PlatformVideoPlayer_H

#include "Kav_PlatformModalInteractionProvider.h"

namespace Kav
{

// The full-screen video player of media.playVideo: its listener hears one
// "completion" when playback ends, fails or is dismissed.
class PlatformVideoPlayer : public PlatformModalInteractionProvider
{
	public:
		typedef PlatformModalInteractionProvider Super;

		enum
		{
			kShowControls = 0x2
		};

	public:
		PlatformVideoPlayer(const LuaStateHandle& handle) :
			Super(handle) {}
		virtual ~PlatformVideoPlayer() {}

	public:
		virtual bool Load(const char* path, bool isRemote) = 0;
		virtual void Play() = 0;
};

} // namespace Kav

#endif
