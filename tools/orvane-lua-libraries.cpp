// The libraries of the orvane-lua interpreter: the standard ones, and the
// report of an error a finalizer (__gc) raises. The engine's VM keeps such an
// error from going further (a collection step runs it wherever it happens
// to run) and tells the host, which must say it: the interpreter writes it
// on standard error as the engine logs it.

#include "lua.h"
#include "lualib.h"

#include <stdio.h>

namespace
{

int
ReportFinalizerError(lua_State* L)
{
	const char* message = lua_tostring(L, -1);
	fprintf(stderr, "ERROR: Runtime error in a finalizer (__gc): %s\n", message ? message : "(error object is not a string)");
	fflush(stderr);
	return 0;
}

} // namespace

// lua.c opens its libraries through this (see CMakeLists.txt).
extern "C" void
orvane_lua_openlibs(lua_State* L)
{
	luaL_openlibs(L);
	lua_atgcerror(L, &ReportFinalizerError);
}
