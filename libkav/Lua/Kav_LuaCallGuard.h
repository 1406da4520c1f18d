#ifndef Kav_LuaCallGuard_H
#define Kav_LuaCallGuard_H

struct lua_State;

namespace Kav
{

class MLuaContextOwner;

// The owner's bracket around native code that calls into Lua outside a frame
// (MLuaContextOwner::WillCallLua now, DidCallLua when it closes). A state
// without an owner, or none at all, is called without one. The runtime guards
// its own calls (native alerts, native listener calls, the display's start) with it.
class LuaCallGuard
{
	public:
		explicit LuaCallGuard(lua_State* L);
		explicit LuaCallGuard(MLuaContextOwner& owner);
		~LuaCallGuard();

		LuaCallGuard(const LuaCallGuard&) = delete;
		LuaCallGuard& operator=(const LuaCallGuard&) = delete;

	private:
		MLuaContextOwner* fOwner;
};

} // namespace Kav

#endif
