/*
 * Adds the drag offsets to the hit event's fields, cut toward zero: -3.7 becomes -3.
 */
#include "Kav_DragEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

int
DragEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	EventFields::SetInteger(L, "xDelta", (int)fXDelta);
	EventFields::SetInteger(L, "yDelta", (int)fYDelta);
	return 1;
}

} // namespace Kav
