/*
 * Turns the end of a platform sound into a scheduled completion event, or into nothing without a
 * Lua state.
 */
#include "Kav_PlatformAudioPlayer.h"

#include "Kav_ServiceEvent.h"

namespace Kav
{

PlatformAudioPlayer::PlatformAudioPlayer(const LuaStateHandle& handle) :
	Super(handle, false),
	fVolume(1.0f),
	fLoop(false)
{
}

PlatformAudioPlayer::~PlatformAudioPlayer()
{
}

void
PlatformAudioPlayer::NotificationCallback()
{
	if (!GetLuaState()) { return; }
	ScheduleDispatch(new CompletionEvent);
}

} // namespace Kav
