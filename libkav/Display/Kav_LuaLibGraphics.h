#ifndef Kav_LuaLibGraphics_H
#define Kav_LuaLibGraphics_H

#include "lua.h"

namespace Kav
{

class Display;

// The graphics library: textures, masks, outlines and texture release over
// the display's texture factory, custom effects over its shader factory.
// Every function gets the display as its upvalue.
class LuaLibGraphics
{
	public:
		// Registers the "FilePath" metatable and the "graphics" module loader,
		// loads the module and sets the global.
		static void Initialize(lua_State* L, Display& display);
		static int Open(lua_State* L);

	private:
		static int newMask(lua_State* L);
		static int newGradient(lua_State* L);
		static int newImageSheet(lua_State* L);
		static int defineEffect(lua_State* L);
		static int listEffects(lua_State* L);
		static int newOutline(lua_State* L);
		static int undefineEffect(lua_State* L);
		static int newTexture(lua_State* L);
		static int releaseTextures(lua_State* L);
		static int getFontMetrics(lua_State* L);
};

} // namespace Kav

#endif
