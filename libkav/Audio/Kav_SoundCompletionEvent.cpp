/*
 * Carries a sound's completion and deletes a released sound when the event itself is destroyed.
 */
#include "Kav_SoundCompletionEvent.h"

#include "Kav_PlatformEventSound.h"

namespace Kav
{

SoundCompletionEvent*
SoundCompletionEvent::New(Kav_Allocator* allocator, PlatformEventSound* sound)
{
	if (!allocator) { return NULL; }
	return new SoundCompletionEvent(sound);
}

SoundCompletionEvent::SoundCompletionEvent(PlatformEventSound* sound) :
	fSound(sound)
{
	if (sound)
	{
		fSoundValidity = sound->GetValidity();
	}
}

SoundCompletionEvent::~SoundCompletionEvent()
{
	// Validity comes before the flag, which would otherwise be read from a deleted sound. A
	// release made while the event was queued still counts.
	if (fSound && fSoundValidity.IsValid() && fSound->IsReleaseOnComplete())
	{
		delete fSound;
	}
}

const char*
SoundCompletionEvent::Name() const
{
	return "completion";
}

} // namespace Kav
