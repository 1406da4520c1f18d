/*
 * Delivers the state of a network request to its Lua listener. Notify filters out cancelled
 * requests and phases repeated too soon, then runs Dispatch in a protected call, where the event
 * table is built and sent.
 */
#include "Kav_LuaNetworkRequestListener.h"

#include "Kav_NetworkRequestState.h"

#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_Runtime.h"
#include "Kav_Time.h"

namespace Kav
{

LuaNetworkRequestListener::LuaNetworkRequestListener(lua_State* L, OrvaneLuaRef reference) :
	fLuaState(OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L),
	fLuaReference(reference),
	fLastNotificationTime(0)
{
}

LuaNetworkRequestListener::~LuaNetworkRequestListener()
{
	if (fLuaState) { OrvaneLuaDeleteRef(fLuaState, fLuaReference); }
}

void
LuaNetworkRequestListener::Invalidate()
{
	if (fLuaState) { OrvaneLuaDeleteRef(fLuaState, fLuaReference); }
	fLuaState = nullptr;
	fLuaReference = nullptr;
}

namespace
{

struct DispatchArguments
{
		const NetworkRequestState* fState;
		OrvaneLuaRef fReference;
};

} // namespace

int
LuaNetworkRequestListener::Dispatch(lua_State* L)
{
	// The arguments live on Notify's stack, which is valid here because the call ends before
	// Notify returns.
	const DispatchArguments* arguments = static_cast<const DispatchArguments*>(lua_touserdata(L, 1));
	lua_settop(L, 0);
	OrvaneLuaNewEvent(L, "networkRequest");
	arguments->fState->Push(L);
	OrvaneLuaDispatchEvent(L, arguments->fReference, 0);
	return 0;
}

bool
LuaNetworkRequestListener::Notify(const NetworkRequestState& state)
{
	if (state.IsCancelled()) { return false; }

	uint64_t now = Kav_AbsoluteToMilliseconds(Kav_GetAbsoluteTime());
	const std::string& phase = state.fPhase;
	// A dropped notification does not move the time: after a "progress" at 5000 ms, one at 5400 is
	// dropped and one at 6000 is sent.
	if (phase == fLastNotificationPhase && now - fLastNotificationTime < kMinNotificationIntervalMs) { return false; }
	fLastNotificationPhase = phase;
	fLastNotificationTime = now;

	lua_State* L = fLuaState;
	if (!L) { return false; }

	// Called from the run loop as well as from Lua: the listener runs
	// protected, inside the runtime's bracket.
	Runtime* runtime = LuaContext::GetRuntime(L);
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

} // namespace Kav
