/*
 * Sends a host's network status to a Lua listener. A report from the reachability object goes
 * through InvokeCallback to Dispatch, which builds the event and passes it to DispatchEvent.
 * DispatchEvent can also be called directly with an event table that Lua supplied.
 */
#include "Kav_LuaNetworkStatusMonitor.h"

#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"

namespace Kav
{

namespace
{

LuaStateHandle
HandleOf(lua_State* L)
{
	LuaContext* context = LuaContext::GetContext(L);
	// Without a context the monitor gets an empty handle.
	return context ? context->GetHandle() : LuaStateHandle();
}

} // namespace

LuaNetworkStatusMonitor::LuaNetworkStatusMonitor(lua_State* L, const char* address) :
	fLuaState(OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L),
	fListener(nullptr),
	fReachability(HandleOf(L), address, this)
{
}

LuaNetworkStatusMonitor::~LuaNetworkStatusMonitor()
{
	// Releases the listener's reference through the stored state, which must therefore still be
	// open.
	SetListener(fLuaState, nullptr);
}

void
LuaNetworkStatusMonitor::SetListener(lua_State* L, OrvaneLuaRef listener)
{
	if (fListener) { OrvaneLuaDeleteRef(L, fListener); }
	fListener = listener;
}

void
LuaNetworkStatusMonitor::PushStatus(lua_State* L) const
{
	NetworkStatusEvent event(fReachability, fReachability.GetAddress().c_str());
	event.Push(L);
}

int
LuaNetworkStatusMonitor::Dispatch(lua_State* L)
{
	const LuaNetworkStatusMonitor* monitor = static_cast<const LuaNetworkStatusMonitor*>(lua_touserdata(L, 1));
	lua_settop(L, 0);
	monitor->PushStatus(L);
	monitor->DispatchEvent(L);
	return 0;
}

void
LuaNetworkStatusMonitor::DispatchEvent(lua_State* L) const
{
	if (fListener) { OrvaneLuaDispatchEvent(L, fListener, 0); }
}

void
LuaNetworkStatusMonitor::InvokeCallback() const
{
	lua_State* L = fLuaState;
	// With no listener attached, a report ends here, before the runtime is entered.
	if (!fListener || !L) { return; }

	Runtime* runtime = LuaContext::GetRuntime(L);
	if (runtime) { runtime->GetPlatform().BeginRuntime(*runtime); }
	int top = lua_gettop(L);
	// Building the event can raise Lua errors too, so it is done inside the protected call along
	// with the dispatch.
	lua_pushcfunction(L, &Dispatch);
	lua_pushlightuserdata(L, const_cast<LuaNetworkStatusMonitor*>(this));
	OrvaneLuaDoCall(L, 1, 0);
	lua_settop(L, top);
	if (runtime) { runtime->GetPlatform().EndRuntime(*runtime); }
}

void
LuaNetworkStatusMonitor::ReachabilityDidChange(const LinuxReachability&)
{
	InvokeCallback();
}

} // namespace Kav
