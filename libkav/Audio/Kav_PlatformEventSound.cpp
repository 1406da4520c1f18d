/*
 * Ends an event sound by one of two ways: through a queued completion event, or by deleting it
 * here if released.
 */
#include "Kav_PlatformEventSound.h"

#include "Kav_SoundCompletionEvent.h"

namespace Kav
{

PlatformEventSound::PlatformEventSound(const LuaStateHandle& handle) :
	Super(handle),
	fReleaseOnComplete(false)
{
}

PlatformEventSound::~PlatformEventSound()
{
}

void
PlatformEventSound::DidComplete(PlatformEventSound* sound, Kav_Allocator* allocator)
{
	if (!sound) { return; }

	if (sound->HasListener() && sound->GetLuaState())
	{
		MEvent* event = SoundCompletionEvent::New(allocator, sound);
		if (event)
		{
			// The event deletes a released sound when it goes.
			sound->ScheduleDispatch(event);
			// The event now has charge of the deletion; going on would delete the sound while the
			// event is queued.
			return;
		}
	}

	if (sound->IsReleaseOnComplete())
	{
		delete sound;
	}
}

} // namespace Kav
