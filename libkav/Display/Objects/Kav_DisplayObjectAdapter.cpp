/*
 * Calls an object's script methods through the table of its Lua proxy; without a proxy nothing is
 * called or pushed. Finalizing and dispatching share one protected call, whose result the caller
 * pops.
 */
#include "Kav_DisplayObject.h"

#include "Kav_ServiceEvent.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaProxy.h"

#include "lua.h"

// The Lua side of every display object: its events and its finalizer.
namespace Kav
{

void
DisplayObject::FinalizeSelf(lua_State* L)
{
	if (!fProxy)
	{
		return;
	}
	if (HasListener(kFinalizeListener))
	{
		FinalizeEvent event;
		CallDispatchEvent(L, event, 1);
		lua_pop(L, 1);
	}
	// A listener may have done anything meanwhile; look at the proxy again.
	if (fProxy)
	{
		fProxy->Release(L);
	}
}

// ----------------------------------------------------------------------------

int
DisplayObject::CallDispatchEvent(lua_State* L, const MEvent& event, int nresults) const
{
	if (!fProxy)
	{
		return 0;
	}
	fProxy->PushTable(L);
	lua_getfield(L, -1, "dispatchEvent");
	// Turns table, function into function, table, so the table becomes self and the event the
	// second argument.
	lua_insert(L, -2);
	event.Push(L);
	fProxy->PushTable(L);
	lua_setfield(L, -2, "target");
	return LuaContext::DoCall(L, 2, nresults);
}

bool
DisplayObject::DispatchEvent(lua_State* L, const MEvent& event) const
{
	if (!fProxy)
	{
		return false;
	}
	int status = CallDispatchEvent(L, event, 1);
	// A failed call counts as handled; its error value is popped like a result.
	bool handled = status != 0 || lua_toboolean(L, -1);
	lua_pop(L, 1);
	return handled;
}

void
DisplayObject::AddEventListener(lua_State* L, int index, const char* eventName) const
{
	// The pushes below would shift a relative index: -1 would become the event name.
	index = Lua::Normalize(L, index);
	if (!fProxy || !Lua::IsListener(L, index, eventName))
	{
		return;
	}
	fProxy->PushTable(L);
	lua_getfield(L, -1, "addEventListener");
	lua_insert(L, -2);
	lua_pushstring(L, eventName);
	lua_pushvalue(L, index);
	// With no results requested, only a failure leaves a value to pop.
	if (LuaContext::DoCall(L, 3, 0) != 0)
	{
		lua_pop(L, 1);
	}
}

} // namespace Kav
