#include "Kav_AudioPlayerHook.h"

#include "Kav_MixerPlayer.h"

namespace Kav
{

void
AudioPlayerHook::Configure(int frequency, int maxSources)
{
	MixerPlayer::SetFrequency(frequency);
	MixerPlayer::SetMaxSources(maxSources);
}

AudioPlayerHook::AudioPlayerHook() :
	fPlayer(MixerPlayer::RetainInstance())
{
}

AudioPlayerHook::~AudioPlayerHook()
{
	Release();
}

void
AudioPlayerHook::WillRunFrame()
{
	// Finished sounds are queued first, so their events go out in this frame's pass.
	fPlayer->Pump();
}

void
AudioPlayerHook::Suspend(bool keepAudio)
{
	if (keepAudio)
	{
		fPlayer->SetPlaysInBackground(true);
		return;
	}
	fPlayer->Suspend();
}

void
AudioPlayerHook::Resume()
{
	fPlayer->SetPlaysInBackground(false);
	if (fPlayer->IsSuspended())
	{
		fPlayer->Resume();
	}
	else if (fPlayer->IsInInterruption())
	{
		fPlayer->EndInterruption();
	}
}

// The runtime's plays end with its state, before anything else of it goes.
void
AudioPlayerHook::WillEnd(lua_State* L)
{
	fPlayer->RuntimeWillTerminate(L);
	Release();
}

void
AudioPlayerHook::Release()
{
	if (!fPlayer)
	{
		return;
	}
	MixerPlayer::ReleaseInstance();
	fPlayer = nullptr;
}

} // namespace Kav
