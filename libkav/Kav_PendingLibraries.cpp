#include "Kav_PendingLibraries.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

static int DoNothing(lua_State*)
{
	return 0;
}

void PendingLibraries::Open(lua_State* L)
{
	// display: init wraps and extends it; orphan collection has nothing to do
	// while there are no display objects.
	lua_newtable(L);
	lua_pushcfunction(L, DoNothing);
	lua_setfield(L, -2, "_collectOrphans");
	lua_setglobal(L, "display");

	// native: init wraps a few of its constructors when they exist.
	lua_newtable(L);
	lua_setglobal(L, "native");
}

} // namespace Kav
