/*
 * Builds a mouse event, with the point kept by HitEvent and the rest stored here, and gives its
 * event name and listener mask.
 */
#include "Kav_MouseEvent.h"

#include "Kav_DisplayObject.h"
#include "Kav_EventNames.h"

namespace Kav
{

using namespace EventFields;

const char*
MouseEvent::StringForType(int type)
{
	// Indexed by the Type enum, so the two orders must match, with one name for each code below
	// kNumTypes.
	static const char* const kNames[] = { "generic", "up", "down", "drag", "move", "scroll" };
	return NameForCode(kNames, kNumTypes, type);
}

MouseEvent::MouseEvent(
	int type, float x, float y, const Buttons& buttons, float scrollX, float scrollY,
	const Modifiers& modifiers, int clickCount) :
	HitEvent(x, y),
	fType(type),
	fButtons(buttons),
	fScrollX(scrollX),
	fScrollY(scrollY),
	fModifiers(modifiers),
	fClickCount(clickCount)
{
}

const char*
MouseEvent::Name() const
{
	return "mouse";
}

int
MouseEvent::GetListenerMask() const
{
	return DisplayObject::kMouseListener;
}

} // namespace Kav
