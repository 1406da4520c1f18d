#ifndef Kav_LuaLibAL_H
#define Kav_LuaLibAL_H

struct lua_State;

namespace Kav
{

// The Lua library "al": OpenAL 1.1's global state, listener and sources on
// the mixer's context. Arguments are read without checks (a missing number
// is 0); OpenAL errors stay in OpenAL's error state for GetError.
class LuaLibAL
{
	public:
		// Registers the global table "al"; the stack is left as it was.
		static void Open(lua_State* L);

	public:
		static int Enable(lua_State* L);
		static int Disable(lua_State* L);
		static int IsEnabled(lua_State* L);
		static int Get(lua_State* L);
		static int GetError(lua_State* L);
		static int IsExtensionPresent(lua_State* L);
		static int GetEnumValue(lua_State* L);
		static int Listener(lua_State* L);
		static int GetListener(lua_State* L);
		static int Source(lua_State* L);
		static int GetSource(lua_State* L);
		static int DopplerFactor(lua_State* L);
		static int DopplerVelocity(lua_State* L);
		static int SpeedOfSound(lua_State* L);
		static int DistanceModel(lua_State* L);
};

} // namespace Kav

#endif
