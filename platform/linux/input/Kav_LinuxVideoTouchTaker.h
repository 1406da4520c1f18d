#ifndef Kav_LinuxVideoTouchTaker_H
#define Kav_LinuxVideoTouchTaker_H

#include "Kav_LinuxTouchTaker.h"

namespace Kav
{

class LinuxPlatform;

// While media.playVideo shows a video it takes the touches; one lifted closes
// a video shown with controls. The player is made on first use, so this asks
// the platform for it at each touch.
class LinuxVideoTouchTaker : public LinuxTouchTaker
{
	public:
		LinuxVideoTouchTaker(const LinuxPlatform& platform) :
			fPlatform(platform) {}

	public:
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override;

	private:
		const LinuxPlatform& fPlatform;
};

} // namespace Kav

#endif
