#ifndef Kav_PlatformEventSound_H
#define Kav_PlatformEventSound_H

#include "Kav_Allocator.h"
#include "Kav_PlatformAudioPlayer.h"

namespace Kav
{

// A short sound loaded whole (media.newEventSound). The game may release it
// while it plays; it is then deleted once its completion has been handled.
class PlatformEventSound : public PlatformAudioPlayer
{
	public:
		typedef PlatformAudioPlayer Super;

	public:
		PlatformEventSound(const LuaStateHandle& handle);
		virtual ~PlatformEventSound();

	public:
		virtual void Release() = 0;

	public:
		// The platform's report that the sound finished, after it cleared its
		// playing state: the listener gets a "completion" at the next frame;
		// a released sound is deleted once that event is gone (at once when
		// nobody listens).
		static void DidComplete(PlatformEventSound* sound, Kav_Allocator* allocator);

	public:
		void SetReleaseOnComplete(bool release) { fReleaseOnComplete = release; }
		bool IsReleaseOnComplete() const { return fReleaseOnComplete; }

	protected:
		bool fReleaseOnComplete;
};

} // namespace Kav

#endif
