/*
 * Lets scripts read a property table's fields through a userdata with no display object behind it.
 * Initialize has to run before Push, which looks the metatable up by name. A field read then goes
 * through Index to the delegate, and collection ends in Finalize, which deletes the constant.
 */
#include "Kav_LuaProxyConstant.h"

#include "Kav_Lua.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MLuaProxyOwner.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

const char LuaProxyConstant::kMetatableName[] = "ProxyConstant";

namespace
{

// The owner a constant's lookups are made for: it has no proxy to manage.
class PlaceholderOwner : public MLuaProxyOwner
{
	public:
		virtual void InitProxy(lua_State* L) {}
		virtual LuaProxy* GetProxy() const { return nullptr; }
		virtual void DetachProxy() {}
};

// Shared by all constants. A delegate used here must not cast its owner to a concrete object, as
// the line table does.
PlaceholderOwner sPlaceholder;

} // namespace

LuaProxyConstant::LuaProxyConstant(lua_State* L, const LuaProxyVTable& delegate) :
	fDelegate(delegate)
{
}

LuaProxyConstant::~LuaProxyConstant()
{
}

void
LuaProxyConstant::Initialize(lua_State* L)
{
	luaL_newmetatable(L, kMetatableName);
	lua_pushcfunction(L, &Index);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, &Finalize);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);
}

LuaProxyConstant*
LuaProxyConstant::GetConstant(lua_State* L, int index)
{
	return *static_cast<LuaProxyConstant**>(luaL_checkudata(L, index, kMetatableName));
}

void
LuaProxyConstant::Push(lua_State* L) const
{
	// The userdata holds only the pointer, and its finalizer deletes the constant: allocate with
	// new and push once.
	const LuaProxyConstant** block = static_cast<const LuaProxyConstant**>(lua_newuserdata(L, sizeof(LuaProxyConstant*)));
	*block = this;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
}

int
LuaProxyConstant::Index(lua_State* L)
{
	// Other key types read as nil; a number is looked up as text, 1 as "1".
	int type = lua_type(L, 2);
	if (type != LUA_TSTRING && type != LUA_TNUMBER)
	{
		return 0;
	}
	const char* key = lua_tostring(L, 2);
	LuaProxyConstant* constant = GetConstant(L, 1);
	return constant ? constant->fDelegate.ValueForKey(L, sPlaceholder, key, false) : 0;
}

int
LuaProxyConstant::Finalize(lua_State* L)
{
	delete static_cast<LuaProxyConstant*>(Lua::ReleaseUserdata(L, 1, kMetatableName));
	return 0;
}

} // namespace Kav
