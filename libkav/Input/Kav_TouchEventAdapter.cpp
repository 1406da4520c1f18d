/*
 * Adds the touch fields to the table that HitEvent pushes.
 */
#include "Kav_TouchEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

using namespace EventFields;

int
TouchEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	SetString(L, "phase", StringForPhase(fPhase));
	SetNumber(L, "xStart", fXStart);
	SetNumber(L, "yStart", fYStart);
	// Truncated toward zero, as the C conversion does.
	SetInteger(L, "xDelta", (int)fXDelta);
	SetInteger(L, "yDelta", (int)fYDelta);
	// A negative pressure means not known; the field is then left out and a script reads nil.
	if (fPressure >= 0.0f)
	{
		SetNumber(L, "pressure", fPressure);
	}
	if (GetId())
	{
		lua_pushlightuserdata(L, const_cast<void*>(GetId()));
		lua_setfield(L, -2, "id");
	}
	return 1;
}

} // namespace Kav
