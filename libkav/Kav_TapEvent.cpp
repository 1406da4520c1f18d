/*
 * Describes a tap: Push adds the tap count to the table from HitEvent, and GetListenerMask selects
 * the tap listener flag.
 */
#include "Kav_TapEvent.h"

#include "Kav_DisplayObject.h"
#include "Kav_EventFields.h"

namespace Kav
{

TapEvent::TapEvent(int numTaps, float x, float y)
:	HitEvent(x, y),
	fNumTaps(numTaps)
{
}

const char*
TapEvent::Name() const
{
	return "tap";
}

int
TapEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	EventFields::SetInteger(L, "numTaps", fNumTaps);
	return 1;
}

int
TapEvent::GetListenerMask() const
{
	return DisplayObject::kTapListener;
}

} // namespace Kav
