#ifndef Kav_LinuxTextFieldTouchTaker_H
#define Kav_LinuxTextFieldTouchTaker_H

#include "Kav_LinuxTouchTaker.h"

#include <set>

namespace Kav
{

class LinuxPlatform;

// A finger that comes down on a native text control is the control's until
// it lifts: the control takes the keyboard and its caret goes where the
// finger is, dragging it selects; the game sees nothing.
class LinuxTextFieldTouchTaker : public LinuxTouchTaker
{
	public:
		LinuxTextFieldTouchTaker(const LinuxPlatform& platform) :
			fPlatform(platform) {}

	public:
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override;

	private:
		const LinuxPlatform& fPlatform;
		std::set<int64_t> fFingers;
};

} // namespace Kav

#endif
