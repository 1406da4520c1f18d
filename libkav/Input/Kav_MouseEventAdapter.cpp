/*
 * Gives a mouse event its Lua form: what HitEvent pushes, then wheel, clicks, buttons and modifier
 * keys, and the type as a name instead of a number.
 */
#include "Kav_MouseEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

using namespace EventFields;

int
MouseEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	SetNumber(L, "scrollX", fScrollX);
	SetNumber(L, "scrollY", fScrollY);
	SetInteger(L, "clickCount", fClickCount);
	SetBoolean(L, "isPrimaryButtonDown", fButtons.fPrimary);
	SetBoolean(L, "isSecondaryButtonDown", fButtons.fSecondary);
	SetBoolean(L, "isMiddleButtonDown", fButtons.fMiddle);
	SetBoolean(L, "isShiftDown", fModifiers.fShift);
	SetBoolean(L, "isAltDown", fModifiers.fAlt);
	SetBoolean(L, "isCtrlDown", fModifiers.fCtrl);
	SetBoolean(L, "isCommandDown", fModifiers.fCommand);
	SetString(L, "type", StringForType(fType));
	// Counts one Lua result, however many fields were set.
	return 1;
}

} // namespace Kav
