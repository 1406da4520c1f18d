#include "Kav_PendingLibraries.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

void PendingLibraries::Open(lua_State* L)
{
	// native: init wraps a few of its constructors when they exist.
	lua_newtable(L);
	lua_setglobal(L, "native");
}

} // namespace Kav
