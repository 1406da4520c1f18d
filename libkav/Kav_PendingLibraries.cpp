#include "Kav_PendingLibraries.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

// Nothing is pending at present.
void PendingLibraries::Open(lua_State*)
{
}

} // namespace Kav
