#ifndef Kav_AudioPlayerHook_H
#define Kav_AudioPlayerHook_H

#include "Kav_MFrameHook.h"

namespace Kav
{

class MixerPlayer;

// A runtime's use of the shared audio player: holds it while the runtime
// lives, hands finished plays to the scheduler at the start of every frame,
// and suspends and resumes it with the runtime.
class AudioPlayerHook : public MFrameHook
{
	public:
		// The config's "audioPlayFrequency" and "maxSources", used when the
		// mixer starts.
		static void Configure(int frequency, int maxSources);

	public:
		AudioPlayerHook();
		virtual ~AudioPlayerHook();

		AudioPlayerHook(const AudioPlayerHook&) = delete;
		AudioPlayerHook& operator=(const AudioPlayerHook&) = delete;

		MixerPlayer* GetPlayer() const { return fPlayer; }

	public:
		virtual void WillRunFrame() override;
		virtual void Suspend(bool keepAudio) override;
		virtual void Resume() override;
		virtual void WillEnd(lua_State* L) override;

	private:
		void Release();

	private:
		MixerPlayer* fPlayer;
};

} // namespace Kav

#endif
