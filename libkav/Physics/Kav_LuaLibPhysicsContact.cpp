/*
 * Lets Lua read and change a Box2D contact through a userdata whose wrapper points at the
 * b2Contact. A Loan makes the wrapper when its value is first pushed and gives out the same
 * userdata on later pushes. Its destructor clears the pointer, so a userdata the game has kept
 * reads as nil and ignores assignments from then on. Initialize ties the metamethods to the
 * metatable name that the pushes and the checks share.
 */
#include "Kav_LuaLibPhysicsContact.h"

#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataWrapper.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <string.h>

namespace Kav
{

const char LuaLibPhysicsContact::kMetatable[] = "physics.contact";

namespace
{

LuaUserdataWrapper*
ToWrapper(lua_State* L)
{
	return static_cast<LuaUserdataWrapper*>(Lua::CheckUserdata(L, 1, LuaLibPhysicsContact::kMetatable));
}

b2Contact*
ToContact(lua_State* L)
{
	LuaUserdataWrapper* wrapper = ToWrapper(L);
	return wrapper ? static_cast<b2Contact*>(wrapper->GetObject()) : nullptr;
}

int
ContactIndex(lua_State* L)
{
	b2Contact* contact = ToContact(L);
	const char* key = luaL_checkstring(L, 2);
	if (!contact)
	{
		return 0;
	}
	if (0 == strcmp(key, "isTouching"))
	{
		lua_pushboolean(L, contact->IsTouching());
	}
	else if (0 == strcmp(key, "isEnabled"))
	{
		lua_pushboolean(L, contact->IsEnabled());
	}
	else if (0 == strcmp(key, "friction"))
	{
		lua_pushnumber(L, contact->GetFriction());
	}
	else if (0 == strcmp(key, "bounce"))
	{
		lua_pushnumber(L, contact->GetRestitution());
	}
	else if (0 == strcmp(key, "tangentSpeed"))
	{
		lua_pushnumber(L, contact->GetTangentSpeed());
	}
	else
	{
		return 0;
	}
	return 1;
}

int
ContactNewIndex(lua_State* L)
{
	b2Contact* contact = ToContact(L);
	const char* key = luaL_checkstring(L, 2);
	if (!contact)
	{
		return 0;
	}
	// A boolean gives 0 here, which is finite, and the isEnabled branch takes no notice of finite.
	// NaN and infinity get into none of the number branches and change nothing.
	lua_Number value = lua_tonumber(L, 3);
	bool finite = isfinite(value);
	if (0 == strcmp(key, "isEnabled"))
	{
		contact->SetEnabled(lua_toboolean(L, 3) != 0);
	}
	else if (0 == strcmp(key, "friction") && finite)
	{
		contact->SetFriction((float)value);
	}
	else if (0 == strcmp(key, "bounce") && finite)
	{
		contact->SetRestitution((float)value);
	}
	else if (0 == strcmp(key, "tangentSpeed") && finite)
	{
		contact->SetTangentSpeed((float)value);
	}
	return 0;
}

int
ContactGC(lua_State* L)
{
	delete static_cast<LuaUserdataWrapper*>(Lua::ReleaseUserdata(L, 1, LuaLibPhysicsContact::kMetatable));
	return 0;
}

} // namespace

void
LuaLibPhysicsContact::Initialize(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "__index", ContactIndex },
		{ "__newindex", ContactNewIndex },
		{ "__gc", ContactGC },
		{ NULL, NULL }
	};
	Lua::InitializeMetatable(L, kMetatable, kFunctions);
}

// ----------------------------------------------------------------------------

LuaLibPhysicsContact::Loan::Loan(b2Contact* contact) :
	fContact(contact),
	fL(nullptr),
	fRef(LUA_NOREF)
{
}

// The wrapper is read back from the userdata: a game that called its __gc
// has freed it already.
LuaLibPhysicsContact::Loan::~Loan()
{
	// No push has made a userdata, so there is nothing to clear, and fL is still null.
	if (fRef == LUA_NOREF)
	{
		return;
	}
	lua_rawgeti(fL, LUA_REGISTRYINDEX, fRef);
	auto* wrapper = static_cast<LuaUserdataWrapper*>(Lua::ToUserdataOf(fL, -1, kMetatable));
	if (wrapper)
	{
		wrapper->SetObject(nullptr);
	}
	lua_pop(fL, 1);
	luaL_unref(fL, LUA_REGISTRYINDEX, fRef);
}

void
LuaLibPhysicsContact::Loan::PushValue(lua_State* L) const
{
	if (fRef == LUA_NOREF)
	{
		LuaContext* context = LuaContext::GetContext(L);
		if (!context)
		{
			lua_pushnil(L);
			return;
		}
		// The registry holds the userdata for the whole dispatch: the weak
		// table alone would let Lua collect it between two offers.
		auto* wrapper = new LuaUserdataWrapper(context->GetHandle(), fContact, kMetatable);
		if (!wrapper->Push(L))
		{
			delete wrapper;
			lua_pushnil(L);
			return;
		}
		// The destructor uses this state later, so it is the context's own: L may be a coroutine
		// that Lua has collected by then.
		fL = context->L();
		// luaL_ref pops the userdata, so the line after this block pushes it again, on the first
		// call as on later ones.
		fRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	lua_rawgeti(L, LUA_REGISTRYINDEX, fRef);
}

} // namespace Kav
