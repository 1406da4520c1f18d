#ifndef Kav_LuaStackGuard_H
#define Kav_LuaStackGuard_H

struct lua_State;

namespace Kav
{

// Reports, when it goes out of scope, a Lua stack whose top is not where it
// was expected. It only logs; it never changes the stack.
class LuaStackGuard
{
	public:
		LuaStackGuard(lua_State* L, const char* label);
		// Expects the top to have moved by delta.
		LuaStackGuard(lua_State* L, const char* label, int delta);
		~LuaStackGuard();

		LuaStackGuard(const LuaStackGuard&) = delete;
		LuaStackGuard& operator=(const LuaStackGuard&) = delete;

	private:
		lua_State* fL;
		int fExpectedTop;
		const char* fLabel;
};

} // namespace Kav

#endif
