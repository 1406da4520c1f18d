/*
 * Pushes a fixed text from its per-state slot, filled on first use.
 */
#include "Kav_LuaName.h"

#include "lua.h"

namespace Kav
{

LuaName::LuaName(const char* text) :
	fText(text),
	fSlot()
{
}

void
LuaName::Push(lua_State* L) const
{
	if (fSlot.Push(L))
	{
		return;
	}
	lua_pushstring(L, fText);
	// Set stores a copy, so the string stays on top.
	fSlot.Set(L, -1);
}

} // namespace Kav
