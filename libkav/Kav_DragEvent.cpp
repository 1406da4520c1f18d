/*
 * Builds a drag whose deltas run from start to current point, truncated for Lua: from 10 to 7.5
 * gives xDelta -2.
 */
#include "Kav_DragEvent.h"

#include "Kav_EventFields.h"

namespace Kav
{

DragEvent::DragEvent(float xStart, float yStart, float x, float y)
:	HitEvent(x, y),
	fXDelta(x - xStart),
	fYDelta(y - yStart)
{
}

const char*
DragEvent::Name() const
{
	return "drag";
}

int
DragEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	EventFields::SetInteger(L, "xDelta", (int)fXDelta);
	EventFields::SetInteger(L, "yDelta", (int)fYDelta);
	return 1;
}

} // namespace Kav
