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
		// The caret goes first, so that a "began" listener's own selection wins.
		field->PlaceCaret(x, y, false);
		fPlatform.SetKeyboardFocus(field);
		return true;
	}
	if (!fFingers.count(finger)) { return false; }
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fFingers.erase(finger); }
	// A finger dragged from the control selects, when it kept the keyboard.
	LinuxTextField* focused = fPlatform.GetFocusedTextField();
	if (phase == TouchEvent::kMoved && focused) { focused->PlaceCaret(x, y, true); }
	return true;
}

} // namespace Kav
