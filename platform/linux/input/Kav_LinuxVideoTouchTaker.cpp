#include "Kav_LinuxVideoTouchTaker.h"

#include "Kav_LinuxPlatform.h"

namespace Kav
{

bool
LinuxVideoTouchTaker::TakeTouch(int phase, float x, float y, int64_t finger)
{
	return fPlatform.TakesVideoTouch(phase);
}

} // namespace Kav
