/*
 * Calls the Lua listener and puts the stack back to its former height, whatever the call left
 * there.
 */
#include "Kav_PlatformWebPopupAdapter.h"

#include "Kav_LuaResource.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"

namespace Kav
{

bool
PlatformWebPopupAdapter::AskListener(const LuaResource& listener, const UrlRequestEvent& event, bool fallback)
{
	lua_State* L = listener.GetLuaState();
	if (!L)
	{
		return fallback;
	}
	int top = lua_gettop(L);
	int status = listener.DispatchEventWithResults(event, 1);
	bool answer = fallback;
	// With no result pushed, index -1 would read a value of the caller's.
	if (lua_gettop(L) > top && 0 == status)
	{
		answer = lua_toboolean(L, -1) != 0;
	}
	lua_settop(L, top);
	return answer;
}

} // namespace Kav
