#include "Kav_PlatformNotifier.h"

#include "Kav_LuaContext.h"
#include "Kav_MEvent.h"
#include "Kav_MEventSink.h"
#include "Kav_Task.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

// The registry is shared by every thread of the state, so a reference taken
// on a coroutine is called later on the main state.
void
PlatformNotifier::SetListener(lua_State* L, int index)
{
	ReleaseListener();

	if (!L || !GetLuaState())
	{
		return;
	}
	if (lua_isfunction(L, index) || lua_istable(L, index))
	{
		lua_pushvalue(L, index);
		fListenerRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
}

void
PlatformNotifier::ReleaseListener()
{
	if (!HasListener())
	{
		return;
	}
	lua_State* L = GetLuaState();
	if (L)
	{
		luaL_unref(L, LUA_REGISTRYINDEX, fListenerRef);
	}
	fListenerRef = kNoListener;
}

int
PlatformNotifier::PushListener(lua_State* L, const char* name) const
{
	lua_rawgeti(L, LUA_REGISTRYINDEX, fListenerRef);
	if (lua_isfunction(L, -1))
	{
		return 0;
	}
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, name);
		lua_insert(L, -2);
		return 1;
	}

	// Nothing callable: it must not stay on the stack.
	lua_pop(L, 1);
	return -1;
}

void
PlatformNotifier::InvokeListener(const char* name, const MEvent& event)
{
	lua_State* L = GetLuaState();
	if (!HasListener() || !L)
	{
		return;
	}

	int top = lua_gettop(L);
	int nargs = PushListener(L, name ? name : event.Name());

	// Released before the call, so a listener that registers itself again
	// during the call stays registered.
	if (!fKeepListener)
	{
		ReleaseListener();
	}

	if (nargs < 0)
	{
		return;
	}
	nargs += event.Push(L);
	LuaContext::DoCall(L, nargs, 0);
	lua_settop(L, top);
}

void
PlatformNotifier::ScheduleDispatch(MEvent* event)
{
	if (!event)
	{
		return;
	}

	lua_State* L = GetLuaState();
	MEventSink* sink = L ? LuaContext::GetEventSink(L) : NULL;
	if (!HasListener() || !sink)
	{
		delete event;
		return;
	}
	sink->PostTask(new NotifierDispatchTask(*this, event));
}

} // namespace Kav
