#ifndef Kav_LinuxAudioPlayer_H
#define Kav_LinuxAudioPlayer_H

#include "Kav_LinuxMixerSound.h"
#include "Kav_PlatformAudioPlayer.h"

namespace Kav
{

// The one streamed sound of media.playSound: streamed from its file on a free
// mixer channel. A natural end (never while looping) sends "completion".
class LinuxAudioPlayer : public PlatformAudioPlayer
{
	public:
		typedef PlatformAudioPlayer Super;

	public:
		LinuxAudioPlayer(const LuaStateHandle& handle);
		virtual ~LinuxAudioPlayer();

	public:
		virtual bool Load(const char* filePath) override;
		virtual void Play() override;
		virtual void Stop() override;
		virtual void Pause() override;
		virtual void Resume() override;
		virtual void SetVolume(float volume) override;
		virtual float GetVolume() const override { return fVolume; }

	private:
		static void OnFinished(void* user);

	private:
		LinuxMixerSound fSound;
};

} // namespace Kav

#endif
