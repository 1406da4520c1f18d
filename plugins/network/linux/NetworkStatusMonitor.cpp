/*
 * Sends networkStatus events about one host to a Lua listener. A reachability change leads through
 * InvokeCallback to a protected call of Dispatch, which builds the event from the current
 * reachability and passes it to DispatchEvent. A caller with a finished event table can use
 * DispatchEvent directly.
 */
#include "NetworkStatusMonitor.h"

#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"

namespace Orvane
{

namespace
{

Kav::LuaStateHandle
HandleOf(lua_State* L)
{
	Kav::LuaContext* context = Kav::LuaContext::GetContext(L);
	return context ? context->GetHandle() : Kav::LuaStateHandle();
}

} // namespace

// fReachability is built last, so a report that came during its construction would find fListener
// null and be ignored.
NetworkStatusMonitor::NetworkStatusMonitor(lua_State* L, const char* address) :
	fLuaState(OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L),
	fListener(nullptr),
	fReachability(HandleOf(L), address, this)
{
}

NetworkStatusMonitor::~NetworkStatusMonitor()
{
	SetListener(fLuaState, nullptr);
}

void
NetworkStatusMonitor::SetListener(lua_State* L, OrvaneLuaRef listener)
{
	// The monitor owns its reference, so the old one is released before it is replaced; the
	// destructor passes null for this.
	if (fListener) { OrvaneLuaDeleteRef(L, fListener); }
	fListener = listener;
}

void
NetworkStatusMonitor::PushStatus(lua_State* L) const
{
	Kav::NetworkStatusEvent event(fReachability, fReachability.GetAddress().c_str());
	event.Push(L);
}

int
NetworkStatusMonitor::Dispatch(lua_State* L)
{
	const NetworkStatusMonitor* monitor = static_cast<const NetworkStatusMonitor*>(lua_touserdata(L, 1));
	// Clears the argument, leaving the event table alone on the stack.
	lua_settop(L, 0);
	monitor->PushStatus(L);
	monitor->DispatchEvent(L);
	return 0;
}

void
NetworkStatusMonitor::DispatchEvent(lua_State* L) const
{
	if (fListener) { OrvaneLuaDispatchEvent(L, fListener, 0); }
}

void
NetworkStatusMonitor::InvokeCallback() const
{
	lua_State* L = fLuaState;
	if (!fListener || !L) { return; }

	Kav::Runtime* runtime = Kav::LuaContext::GetRuntime(L);
	if (runtime) { runtime->GetPlatform().BeginRuntime(*runtime); }
	int top = lua_gettop(L);
	lua_pushcfunction(L, &Dispatch);
	lua_pushlightuserdata(L, const_cast<NetworkStatusMonitor*>(this));
	OrvaneLuaDoCall(L, 1, 0);
	lua_settop(L, top);
	if (runtime) { runtime->GetPlatform().EndRuntime(*runtime); }
}

void
NetworkStatusMonitor::ReachabilityDidChange(const Kav::LinuxReachability&)
{
	InvokeCallback();
}

} // namespace Orvane
