// plugin.reviewPopUp: init tells its listener the pop-up is ready; show asks
// the system for its rating prompt, which Linux does not have, so it does
// nothing.
#include "reviewPopUp.h"

#include <new>

namespace Orvane
{

namespace
{

const char kMetatableName[] = "plugin.reviewPopUp.holder";

struct ListenerHolder
{
		OrvaneLuaRef listener = nullptr;
};

} // namespace

reviewPopUp::reviewPopUp() :
	fContext(nullptr)
{
}

bool
reviewPopUp::Initialize(void* context)
{
	if (fContext) { return false; }
	fContext = context;
	return true;
}

int
reviewPopUp::Open(lua_State* L)
{
	OrvaneLuaInitializeGCMetatable(L, kMetatableName, &Finalizer);
	static const luaL_Reg kFunctions[] = {
		{ "init", &init },
		{ "show", &show },
		{ nullptr, nullptr }
	};
	OrvaneLuaPushUserdata(L, new ListenerHolder(), kMetatableName);
	luaL_openlib(L, "plugin.reviewPopUp", kFunctions, 1);
	return 1;
}

int
reviewPopUp::Finalizer(lua_State* L)
{
	ListenerHolder* holder = static_cast<ListenerHolder*>(OrvaneLuaReleaseUserdata(L, 1, kMetatableName));
	if (holder && holder->listener) { OrvaneLuaDeleteRef(L, holder->listener); }
	delete holder;
	return 0;
}

int
reviewPopUp::init(lua_State* L)
{
	if (!OrvaneLuaIsListener(L, 1, "reviewPopUp")) { return 0; }

	// Kept for the life of the app, as the pop-up may be shown any time.
	ListenerHolder* holder = static_cast<ListenerHolder*>(OrvaneLuaToUserdata(L, lua_upvalueindex(1)));
	OrvaneLuaRef listener = OrvaneLuaNewRef(L, 1);
	if (holder)
	{
		if (holder->listener) { OrvaneLuaDeleteRef(L, holder->listener); }
		holder->listener = listener;
	}
	OrvaneLuaNewEvent(L, "reviewPopUp");
	lua_pushstring(L, "ready");
	lua_setfield(L, -2, "status");
	OrvaneLuaDispatchEvent(L, listener, 0);
	if (!holder) { OrvaneLuaDeleteRef(L, listener); }
	return 0;
}

int
reviewPopUp::show(lua_State* L)
{
	return 0;
}

} // namespace Orvane

extern "C" int
luaopen_plugin_reviewPopUp(lua_State* L)
{
	return Orvane::reviewPopUp::Open(L);
}
