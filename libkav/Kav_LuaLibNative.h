#ifndef Kav_LuaLibNative_H
#define Kav_LuaLibNative_H

struct lua_State;

namespace Kav
{

class MPlatform;
class PlatformFont;

// The Lua library "native", as far as it goes: the system font constants,
// native.newFont and the font reader that text objects share, the app
// properties and the backup flag of files.
class LuaLibNative
{
	public:
		static int Open(lua_State* L);

		// The font named or held by the value at index, owned by the caller:
		// a "native.Font" gives a copy (resized when size >= 1), a name the
		// platform's font of that name, anything else (or a name the platform
		// cannot make) a system font. A size below 1 is the standard size in
		// content units. Raises a Lua error for any other userdata.
		static PlatformFont* CreateFont(lua_State* L, const MPlatform& platform, int index, float size);

	public:
		static int newFont(lua_State* L);
		static int setProperty(lua_State* L);
		static int getProperty(lua_State* L);
		static int setSync(lua_State* L);
		static int getSync(lua_State* L);
};

} // namespace Kav

#endif
