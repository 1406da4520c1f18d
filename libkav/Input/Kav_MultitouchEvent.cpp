/*
 * Holds a borrowed array of touches; a null array counts as empty whatever the count says.
 */
#include "Kav_MultitouchEvent.h"

namespace Kav
{

MultitouchEvent::MultitouchEvent(const TouchEvent* touches, int count) :
	fTouches(touches),
	fCount(touches ? count : 0)
{
}

const char*
MultitouchEvent::Name() const
{
	return "touch";
}

} // namespace Kav
