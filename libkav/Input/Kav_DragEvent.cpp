/*
 * Keeps the finger's offset from its start: from (10, 20) to (15, 12) gives 5 and -8.
 */
#include "Kav_DragEvent.h"

namespace Kav
{

DragEvent::DragEvent(float xStart, float yStart, float x, float y) :
	HitEvent(x, y),
	fXDelta(x - xStart),
	fYDelta(y - yStart)
{
}

const char*
DragEvent::Name() const
{
	return "drag";
}

} // namespace Kav
