/*
 * Wraps platform fonts as Lua userdata and turns Lua values into fonts. Each userdata is a box
 * with one PlatformFont pointer, which its __gc handler deletes, so a font given to PushFont must
 * not be deleted elsewhere. CreateFont returns a font separate from any box. Open has to run
 * first, because the boxes are made and checked with the metatable it registers.
 */
#include "Kav_LuaLibFont.h"

#include "Kav_Display.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MEventSink.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformFont.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

static const char kFontMetatable[] = "native.Font";
// The light userdata values of native.systemFont (0) and native.systemFontBold (1).
static const char kSystemFontBase[2] = { 0, 0 };
static const int kNumSystemFonts = 2;

static PlatformFont**
ToFontBox(lua_State* L, int index)
{
	return static_cast<PlatformFont**>(luaL_checkudata(L, index, kFontMetatable));
}

static int
FontGC(lua_State* L)
{
	delete static_cast<PlatformFont*>(Lua::ReleaseUserdata(L, 1, kFontMetatable));
	return 0;
}

static float
StandardSize(lua_State* L, const MPlatform& platform)
{
	float scale = 1.0f;
	// Without an event sink the scale stays 1. With one, a standard size of 24 at a content scale
	// of 0.5 becomes 12 content units.
	if (MEventSink* sink = LuaContext::GetEventSink(L))
	{
		scale = sink->GetDisplay().ContentScaleX();
	}
	return platform.GetStandardFontSize() * scale;
}

void
LuaLibFont::Open(lua_State* L)
{
	lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kSystemFontBase, 0)));
	lua_setfield(L, -2, "systemFont");
	lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kSystemFontBase, 1)));
	lua_setfield(L, -2, "systemFontBold");

	luaL_newmetatable(L, kFontMetatable);
	lua_pushcfunction(L, FontGC);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);
}

PlatformFont*
LuaLibFont::CreateFont(lua_State* L, const MPlatform& platform, int index, float size)
{
	const void* value = lua_touserdata(L, index);
	// lua_isuserdata is also true for light userdata, so the system font constants must be singled
	// out before ToFontBox, which would raise an error for them.
	bool isConstant = lua_type(L, index) == LUA_TLIGHTUSERDATA
		&& Kav_LuaIsConstantOf(kSystemFontBase, value, kNumSystemFonts);
	if (lua_isuserdata(L, index) && !isConstant)
	{
		PlatformFont* source = *ToFontBox(L, index);
		PlatformFont* font = source ? source->Clone(LuaContext::GetAllocator(L)) : nullptr;
		if (font && size >= 1.0f)
		{
			font->SetSize(size);
		}
		return font;
	}
	if (size < 1.0f)
	{
		size = StandardSize(L, platform);
	}
	// A refused name gets the system font, as an unknown one does.
	bool isName = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER;
	if (isName && !LuaDirectory::RefusesNulAt(L, nullptr, index))
	{
		PlatformFont* font = platform.CreateFont(lua_tostring(L, index), size);
		if (font)
		{
			return font;
		}
	}
	// Kind 0 also serves nil, other non-userdata values and names that gave no font.
	int kind = isConstant ? Kav_LuaIndexForConstant(kSystemFontBase, value, kNumSystemFonts, 0) : 0;
	return platform.CreateSystemFont(kind, size);
}

int
LuaLibFont::PushFont(lua_State* L, PlatformFont* font)
{
	if (!font)
	{
		return 0;
	}
	// The pointer is stored before the metatable brings in __gc, so the collector cannot delete
	// through an unset box.
	PlatformFont** box = static_cast<PlatformFont**>(lua_newuserdata(L, sizeof(PlatformFont*)));
	*box = font;
	luaL_getmetatable(L, kFontMetatable);
	lua_setmetatable(L, -2);
	return 1;
}

PlatformFont*
LuaLibFont::CheckFont(lua_State* L, int index)
{
	return *ToFontBox(L, index);
}

} // namespace Kav
