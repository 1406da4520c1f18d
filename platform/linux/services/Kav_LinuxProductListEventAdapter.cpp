/*
 * Adds the refused identifiers to the event table that the base class pushes, and isError when
 * there is no product list.
 */
#include "Kav_LinuxProductListEvent.h"

#include "Kav_LuaEventFields.h"

namespace Kav
{

int
LinuxProductListEvent::Push(lua_State* L) const
{
	ProductListEvent::Push(L);

	lua_createtable(L, (int)fInvalidProducts.size(), 0);
	for (size_t i = 0; i < fInvalidProducts.size(); i++)
	{
		lua_pushstring(L, fInvalidProducts[i].c_str());
		// Lua arrays start at 1.
		lua_rawseti(L, -2, (int)i + 1);
	}
	lua_setfield(L, -2, "invalidProducts");

	if (!GetProducts())
	{
		EventFields::SetBoolean(L, "isError", true);
	}
	return 1;
}

} // namespace Kav
