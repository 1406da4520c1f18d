#ifndef Kav_SoundCompletionEvent_H
#define Kav_SoundCompletionEvent_H

#include "Kav_Allocator.h"
#include "Kav_Event.h"
#include "Kav_ValidityHandle.h"

namespace Kav
{

class PlatformEventSound;

// The "completion" of an event sound. The sound is not owned, but one that
// the game released while it played is deleted with this event, so it is
// never deleted while its completion is still queued.
class SoundCompletionEvent : public BaseEvent
{
	public:
		// Null without an allocator.
		static SoundCompletionEvent* New(Kav_Allocator* allocator, PlatformEventSound* sound);

	public:
		SoundCompletionEvent(PlatformEventSound* sound);
		virtual ~SoundCompletionEvent();

	public:
		virtual const char* Name() const;

	private:
		PlatformEventSound* fSound;
		// A sound deleted by other means meanwhile must not be touched.
		ValidityHandle fSoundValidity;
};

} // namespace Kav

#endif
