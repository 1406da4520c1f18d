#include "Kav_LinuxTextFieldTouchTaker.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxTextField.h"
#include "Kav_TouchEvent.h"

namespace Kav
{

bool
LinuxTextFieldTouchTaker::TakeTouch(int phase, float x, float y, int64_t finger)
{
	LinuxTextField* field = phase == TouchEvent::kBegan ? fPlatform.TextFieldAt(x, y) : nullptr;
	if (field)
	{
		fFingers.insert(finger);
		fPlatform.SetKeyboardFocus(field);
		return true;
	}
	if (!fFingers.count(finger)) { return false; }
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fFingers.erase(finger); }
	return true;
}

} // namespace Kav
