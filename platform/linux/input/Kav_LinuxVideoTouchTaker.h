#ifndef Kav_LinuxVideoTouchTaker_H
#define Kav_LinuxVideoTouchTaker_H

#include "Kav_LinuxTouchTaker.h"

namespace Kav
{

class LinuxPlatform;

// While media.playVideo shows a video it takes the touches and the wheel;
// its controls, when shown, act on the touches. The player is made on first
// use, so this asks the platform for it each time.
class LinuxVideoTouchTaker : public LinuxTouchTaker
{
	public:
		LinuxVideoTouchTaker(const LinuxPlatform& platform) :
			fPlatform(platform) {}

	public:
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override;
		virtual bool TakeWheel(float x, float y, float notches) override;

	private:
		const LinuxPlatform& fPlatform;
};

} // namespace Kav

#endif
