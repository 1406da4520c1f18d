#include "Kav_LuaResource.h"

#include "Kav_LuaCallGuard.h"
#include "Kav_LuaContext.h"
#include "Kav_MEvent.h"

namespace Kav
{

static LuaStateHandle
HandleOf(lua_State* L)
{
	LuaContext* context = L ? LuaContext::GetContext(L) : nullptr;
	return context ? context->GetHandle() : LuaStateHandle();
}

// The registry is shared by every thread of the state: the reference taken
// on a coroutine is dispatched later on the main state.
LuaResource::LuaResource(lua_State* L, int index) :
	fHandle(HandleOf(L)),
	fRef(LUA_NOREF)
{
	if (fHandle.IsValid() && LUA_NOREF != index)
	{
		lua_pushvalue(L, index);
		fRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
}

LuaResource::~LuaResource()
{
	lua_State* L = fHandle.GetLuaState();
	if (L && LUA_NOREF != fRef)
	{
		luaL_unref(L, LUA_REGISTRYINDEX, fRef);
	}
}

lua_State*
LuaResource::GetLuaState() const
{
	return fHandle.GetLuaState();
}

bool
LuaResource::PushRef(lua_State* L) const
{
	if (LUA_NOREF == fRef)
	{
		return false;
	}
	lua_rawgeti(L, LUA_REGISTRYINDEX, fRef);
	return true;
}

int
LuaResource::PushListener(lua_State* L, const char* eventName) const
{
	if (!PushRef(L))
	{
		return 0;
	}
	if (!lua_istable(L, -1))
	{
		return 1;
	}
	// A table without such a function fails in the call, where the error
	// handler reports it.
	lua_getfield(L, -1, eventName);
	lua_insert(L, -2);
	return 2;
}

int
LuaResource::PushListenerAndEvent(const MEvent& event) const
{
	lua_State* L = GetLuaState();
	if (!L)
	{
		return 0;
	}
	int nargs = PushListener(L, event.Name());
	if (nargs > 0)
	{
		event.Push(L);
	}
	return nargs;
}

int
LuaResource::DispatchEvent(const MEvent& event) const
{
	return DispatchEventWithResults(event, 0);
}

int
LuaResource::DispatchEventWithResults(const MEvent& event, int nresults) const
{
	int nargs = PushListenerAndEvent(event);
	if (nargs <= 0)
	{
		return 0;
	}

	lua_State* L = GetLuaState();
	int status = 0;
	{
		LuaCallGuard guard(L);
		status = LuaContext::DoCall(L, nargs, nresults);
	}

	// The handler has reported the error: the caller finds nresults values
	// (nils) and nothing of the error.
	if (0 != status)
	{
		lua_pop(L, 1);
		for (int i = 0; i < nresults; ++i)
		{
			lua_pushnil(L);
		}
	}
	return status;
}

} // namespace Kav
