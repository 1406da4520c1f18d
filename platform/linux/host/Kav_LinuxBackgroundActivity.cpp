#include "Kav_LinuxBackgroundActivity.h"

#include "Kav_Runtime.h"

namespace Kav
{

bool
LinuxBackgroundActivity::MaskFor(const Answers& answers, bool isInBackground, uint32_t& mask)
{
	if (answers.interrupted) { return false; }
	bool anyMode = answers.backgroundAudio || answers.location || answers.voip;
	// In the background only the modes the app declares go on, unless it
	// asked to end there; inactive in the foreground, a category that plays
	// while the screen is locked keeps its sound too.
	bool playsOn = answers.backgroundAudio;
	if (isInBackground)
	{
		if (answers.exitsOnSuspend || !anyMode) { return false; }
	}
	else
	{
		if (!anyMode && !answers.screenLockAudio) { return false; }
		playsOn = playsOn || answers.screenLockAudio;
	}
	mask = (playsOn ? (uint32_t)Runtime::kBackgroundAudio : 0u)
		| (answers.location ? (uint32_t)Runtime::kBackgroundLocation : 0u)
		| (answers.voip ? (uint32_t)Runtime::kBackgroundVoIP : 0u);
	return true;
}

} // namespace Kav
