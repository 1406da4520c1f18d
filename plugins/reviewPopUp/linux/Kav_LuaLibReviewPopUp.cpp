// plugin.reviewPopUp: init tells its listener the pop-up is ready; show asks
// the system for its rating prompt, which Linux does not have, so it does
// nothing.
#include "Kav_LuaLibReviewPopUp.h"

#include <new>

namespace Kav
{

namespace
{

const char kMetatableName[] = "plugin.reviewPopUp.holder";

struct ListenerHolder
{
		OrvaneLuaRef listener = nullptr;
};

} // namespace

LuaLibReviewPopUp::LuaLibReviewPopUp() :
	fContext(nullptr)
{
}

bool
LuaLibReviewPopUp::Initialize(void* context)
{
	if (fContext) { return false; }
	fContext = context;
	return true;
}

int
LuaLibReviewPopUp::Open(lua_State* L)
{
	OrvaneLuaInitializeGCMetatable(L, kMetatableName, &Finalizer);
	static const luaL_Reg kFunctions[] = {
		{ "init", &Init },
		{ "show", &Show },
		{ nullptr, nullptr }
	};
	OrvaneLuaPushUserdata(L, new ListenerHolder(), kMetatableName);
	luaL_openlib(L, "plugin.reviewPopUp", kFunctions, 1);
	return 1;
}

int
LuaLibReviewPopUp::Finalizer(lua_State* L)
{
	ListenerHolder* holder = static_cast<ListenerHolder*>(OrvaneLuaReleaseUserdata(L, 1, kMetatableName));
	if (holder && holder->listener) { OrvaneLuaDeleteRef(L, holder->listener); }
	delete holder;
	return 0;
}

int
LuaLibReviewPopUp::Init(lua_State* L)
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
LuaLibReviewPopUp::Show(lua_State* L)
{
	return 0;
}

} // namespace Kav

extern "C" int
luaopen_plugin_reviewPopUp(lua_State* L)
{
	return Kav::LuaLibReviewPopUp::Open(L);
}
