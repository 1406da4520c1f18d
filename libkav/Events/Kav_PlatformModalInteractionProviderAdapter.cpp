#include "Kav_PlatformModalInteractionProvider.h"

#include "Kav_LuaContext.h"
#include "Kav_MSuspendCounter.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"

namespace Kav
{

void
PlatformModalInteractionProvider::DispatchCompletion(AddPropertiesCallback addProperties, void* data)
{
	// Everything of this session is let go before the listener runs: what
	// the listener opens is the next session's.
	MSuspendCounter* suspended = CloseSession();
	lua_State* L = GetLuaState();
	if (HasListener() && L)
	{
		int top = lua_gettop(L);
		int nargs = PushListener(L, "completion");
		ReleaseListener();
		if (nargs >= 0)
		{
			CompletionEvent event;
			nargs += event.Push(L);
			if (addProperties)
			{
				addProperties(L, data);
			}
			LuaContext::DoCall(L, nargs, 0);
		}
		lua_settop(L, top);
	}
	else
	{
		ReleaseListener();
	}

	if (suspended)
	{
		suspended->ResumeCounted(true);
	}
}

} // namespace Kav
