#ifndef Kav_PlatformAudioPlayer_H
#define Kav_PlatformAudioPlayer_H

#include "Kav_PlatformNotifier.h"

namespace Kav
{

// A sound the platform plays for the media library. Its listener is one-shot:
// it hears one "completion" and is then released.
class PlatformAudioPlayer : public PlatformNotifier
{
	public:
		typedef PlatformNotifier Super;

	public:
		PlatformAudioPlayer(const LuaStateHandle& handle);
		virtual ~PlatformAudioPlayer();

	public:
		virtual bool Load(const char* filePath) = 0;
		virtual void Play() = 0;
		virtual void Stop() = 0;
		virtual void Pause() = 0;
		virtual void Resume() = 0;
		virtual void SetVolume(float volume) = 0;
		virtual float GetVolume() const = 0;

		// Playback ended by itself: the listener gets "completion" at the next
		// frame.
		virtual void NotificationCallback();

	public:
		// media.playSound with a boolean in place of a listener loops.
		void SetLooping(bool loop) { fLoop = loop; }
		bool IsLooping() const { return fLoop; }

	protected:
		float fVolume;
		bool fLoop;
};

} // namespace Kav

#endif
