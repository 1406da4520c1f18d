#ifndef Kav_LuaLibFont_H
#define Kav_LuaLibFont_H

struct lua_State;

namespace Kav
{

class MPlatform;
class PlatformFont;

// Fonts as Lua values: the "native.Font" userdata, the system font constants
// and the font arguments of the display, graphics and native libraries.
class LuaLibFont
{
	public:
		// Registers the "native.Font" metatable and sets systemFont and
		// systemFontBold on the table at the top of the stack.
		static void Open(lua_State* L);

		// The font named or held by the value at index, owned by the caller:
		// a "native.Font" gives a copy (resized when size >= 1), a name the
		// platform's font of that name, anything else (or a name the platform
		// cannot make) a system font. A size below 1 is the standard size in
		// content units. Raises a Lua error for any other userdata.
		static PlatformFont* CreateFont(lua_State* L, const MPlatform& platform, int index, float size);
		// Pushes a "native.Font" that owns font; nothing for null.
		static int PushFont(lua_State* L, PlatformFont* font);
		// The font of a "native.Font" argument; a Lua argument error otherwise.
		static PlatformFont* CheckFont(lua_State* L, int index);
};

} // namespace Kav

#endif
