/*
 * Turns a touch into an event with its own name, adds the tap count to the Lua table only in the
 * ended phase, and dispatches by calling BaseEvent directly.
 */
#include "Kav_RelativeTouchEvent.h"

#include "Kav_EventFields.h"

namespace Kav
{

RelativeTouchEvent::RelativeTouchEvent(int phase, int tapCount, float x, float y)
:	TouchEvent(phase, x, y, 0.0f, 0.0f, -1.0f),
	fTapCount(tapCount)
{
}

const char*
RelativeTouchEvent::Name() const
{
	return "relativeTouch";
}

int
RelativeTouchEvent::Push(lua_State* L) const
{
	TouchEvent::Push(L);
	if (GetPhase() == kEnded)
	{
		EventFields::SetInteger(L, "tapCount", fTapCount);
	}
	return 1;
}

int
RelativeTouchEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	return BaseEvent::Dispatch(L, sink);
}

} // namespace Kav
