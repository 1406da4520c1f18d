#ifndef Kav_LuaStateHandle_H
#define Kav_LuaStateHandle_H

#include "Kav_ValidityHandle.h"

struct lua_State;

namespace Kav
{

// A weak handle on the engine's Lua state. Native objects that call back into
// Lua keep a copy and ask it whether the state still exists: it is valid from
// LuaContext::New until LuaContext::Delete begins closing the state.
class LuaStateHandle
{
	public:
		LuaStateHandle() :
			fL(NULL) {}
		LuaStateHandle(const ValidityHandle& validity, lua_State* L) :
			fValidity(validity), fL(L) {}

	public:
		bool IsValid() const { return fL && fValidity.IsValid(); }
		// The state while it exists, else null.
		lua_State* GetLuaState() const { return IsValid() ? fL : NULL; }
		// The state whether or not it still exists; only for comparisons.
		lua_State* GetL() const { return fL; }
		const ValidityHandle& GetValidity() const { return fValidity; }

	private:
		ValidityHandle fValidity;
		lua_State* fL;
};

} // namespace Kav

#endif
