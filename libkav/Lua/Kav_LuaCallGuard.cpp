/*
 * Ties the owner's bracket to a C++ scope: the constructor opens it, the destructor closes it, and
 * a null owner skips both.
 */
#include "Kav_LuaCallGuard.h"

#include "Kav_LuaContext.h"
#include "Kav_MLuaContextOwner.h"

namespace Kav
{

LuaCallGuard::LuaCallGuard(lua_State* L) :
	fOwner(LuaContext::GetOwner(L))
{
	if (fOwner)
	{
		fOwner->WillCallLua();
	}
}

LuaCallGuard::LuaCallGuard(MLuaContextOwner& owner) :
	fOwner(&owner)
{
	fOwner->WillCallLua();
}

LuaCallGuard::~LuaCallGuard()
{
	if (fOwner)
	{
		fOwner->DidCallLua();
	}
}

} // namespace Kav
