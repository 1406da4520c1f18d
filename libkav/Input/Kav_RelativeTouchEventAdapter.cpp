/*
 * Adds tapCount once the phase is ended, and dispatches straight through BaseEvent, so the start
 * point is never converted.
 */
#include "Kav_RelativeTouchEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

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
