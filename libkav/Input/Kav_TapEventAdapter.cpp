/*
 * Adds the tap count to the table that HitEvent pushes.
 */
#include "Kav_TapEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

int
TapEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	EventFields::SetInteger(L, "numTaps", fNumTaps);
	return 1;
}

} // namespace Kav
