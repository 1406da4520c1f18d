/*
 * Passes touches on to the video player's own test and takes the wheel whenever the player is
 * shown; before a player exists it takes neither.
 */
#include "Kav_LinuxVideoTouchTaker.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxVideoPlayer.h"

namespace Kav
{

bool
LinuxVideoTouchTaker::TakeTouch(int phase, float x, float y, int64_t finger)
{
	LinuxVideoPlayer* player = fPlatform.GetMadeVideoPlayer();
	return player && player->TakesTouch(phase, x, y);
}

bool
LinuxVideoTouchTaker::TakeWheel(float x, float y, float notches)
{
	LinuxVideoPlayer* player = fPlatform.GetMadeVideoPlayer();
	return player && player->IsShown();
}

} // namespace Kav
