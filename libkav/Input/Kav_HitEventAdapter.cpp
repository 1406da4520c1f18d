/*
 * Pushes the event's fields for Lua; the time is taken once and kept, so later pushes of the same
 * event repeat it.
 */
#include "Kav_HitEvent.h"

#include "Kav_LuaEventFields.h"
#include "Kav_LuaContext.h"
#include "Kav_MEventSink.h"

namespace Kav
{

using namespace EventFields;

int
HitEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	if (fTime < 0.0)
	{
		MEventSink* sink = LuaContext::GetEventSink(L);
		fTime = sink ? sink->GetElapsedMS() : 0.0;
	}
	SetNumber(L, "x", fX);
	SetNumber(L, "y", fY);
	SetNumber(L, "time", fTime);
	return 1;
}

} // namespace Kav
