/*
 * Delivers the events of a request to its Lua listener. callWithNetworkRequestState drops
 * cancelled and too frequent notifications, then runs Dispatch in a protected call, which builds
 * the event, lets the state fill it and passes it to the listener.
 */
#include "LuaCallback.h"

#include "NetworkRequestState.h"

#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_Runtime.h"
#include "Kav_Time.h"

namespace Orvane
{

LuaCallback::LuaCallback(lua_State* L, OrvaneLuaRef reference) :
	fLuaState(OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L),
	fLuaReference(reference),
	fLastNotificationTime(0)
{
}

LuaCallback::~LuaCallback()
{
	if (fLuaState) { OrvaneLuaDeleteRef(fLuaState, fLuaReference); }
}

void
LuaCallback::invalidate()
{
	if (fLuaState) { OrvaneLuaDeleteRef(fLuaState, fLuaReference); }
	// A null state stops later events and keeps the destructor from releasing the reference twice.
	fLuaState = nullptr;
	fLuaReference = nullptr;
}

namespace
{

// Lives on the caller's C++ stack, which is enough because the call to Dispatch returns before the
// caller does.
struct DispatchArguments
{
		const NetworkRequestState* state;
		OrvaneLuaRef reference;
};

} // namespace

int
LuaCallback::Dispatch(lua_State* L)
{
	const DispatchArguments* arguments = static_cast<const DispatchArguments*>(lua_touserdata(L, 1));
	lua_settop(L, 0);
	OrvaneLuaNewEvent(L, "networkRequest");
	arguments->state->pushToLuaState(L);
	OrvaneLuaDispatchEvent(L, arguments->reference, 0);
	return 0;
}

bool
LuaCallback::callWithNetworkRequestState(const NetworkRequestState& state)
{
	if (state.IsCancelled()) { return false; }

	uint64_t now = Kav_AbsoluteToMilliseconds(Kav_GetAbsoluteTime());
	const std::string& phase = state.fPhase;
	// After a "progress" sent at 5000 ms, one at 5400 is dropped and one at 6000 is sent. A
	// dropped one does not restart the interval.
	if (phase == fLastNotificationPhase && now - fLastNotificationTime < kMinNotificationIntervalMs) { return false; }
	fLastNotificationPhase = phase;
	fLastNotificationTime = now;

	lua_State* L = fLuaState;
	if (!L) { return false; }

	// Called from the run loop as well as from Lua: the listener runs
	// protected, inside the runtime's bracket.
	Kav::Runtime* runtime = Kav::LuaContext::GetRuntime(L);
	if (runtime) { runtime->GetPlatform().BeginRuntime(*runtime); }
	int top = lua_gettop(L);
	DispatchArguments arguments = { &state, fLuaReference };
	lua_pushcfunction(L, &Dispatch);
	lua_pushlightuserdata(L, &arguments);
	OrvaneLuaDoCall(L, 1, 0);
	lua_settop(L, top);
	if (runtime) { runtime->GetPlatform().EndRuntime(*runtime); }
	return true;
}

} // namespace Orvane
