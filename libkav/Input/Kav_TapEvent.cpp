/*
 * Supplies the tap event's name and the listener mask that goes with tap listeners.
 */
#include "Kav_TapEvent.h"

#include "Kav_DisplayObject.h"

namespace Kav
{

TapEvent::TapEvent(int numTaps, float x, float y) :
	HitEvent(x, y),
	fNumTaps(numTaps)
{
}

const char*
TapEvent::Name() const
{
	return "tap";
}

int
TapEvent::GetListenerMask() const
{
	return DisplayObject::kTapListener;
}

} // namespace Kav
