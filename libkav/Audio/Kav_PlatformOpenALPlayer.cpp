/*
 * Counts the holders of one player object and keeps its suspend and interruption flags. The first
 * retain creates the object and the last release deletes it; SharedInstance hands it out
 * uncounted, or null while nobody holds it. The frequency is kept outside the object and outlives
 * it.
 */
#include "Kav_PlatformOpenALPlayer.h"

namespace Kav
{

static PlatformOpenALPlayer* sInstance = nullptr;
static int sUseCount = 0;
static int sFrequency = 0;

PlatformOpenALPlayer*
PlatformOpenALPlayer::RetainInstance()
{
	if ( ! sInstance )
	{
		sInstance = new PlatformOpenALPlayer();
	}
	++sUseCount;
	return sInstance;
}

void
PlatformOpenALPlayer::ReleaseInstance()
{
	// A surplus release is ignored, so the count stays at zero and the next retain makes it one.
	if ( sUseCount <= 0 )
	{
		return;
	}

	if ( --sUseCount == 0 )
	{
		delete sInstance;
		sInstance = nullptr;
	}
}

PlatformOpenALPlayer*
PlatformOpenALPlayer::SharedInstance()
{
	return sInstance;
}

void
PlatformOpenALPlayer::SetFrequency(int hertz)
{
	sFrequency = hertz;
}

int
PlatformOpenALPlayer::GetFrequency()
{
	return sFrequency;
}

// Sources are not limited on this platform.
void
PlatformOpenALPlayer::SetMaxSources(int count)
{
}

PlatformOpenALPlayer::PlatformOpenALPlayer()
:	fIsSuspended(false),
	fIsInInterruption(false)
{
}

// No channel holds a listener yet.
void
PlatformOpenALPlayer::RuntimeWillTerminate(Runtime& runtime)
{
}

void
PlatformOpenALPlayer::Suspend()
{
	fIsInInterruption = true;
	fIsSuspended = true;
}

void
PlatformOpenALPlayer::Resume()
{
	if ( ! fIsSuspended )
	{
		return;
	}

	EndInterruption();
	fIsSuspended = false;
}

// Called alone, this leaves the player suspended until Resume.
void
PlatformOpenALPlayer::EndInterruption()
{
	fIsInInterruption = false;
}

} // namespace Kav
