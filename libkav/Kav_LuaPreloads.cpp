#include "Kav_LuaPreloads.h"

#include "Kav_Lua.h"
#include "Kav_LuaLibCrypto.h"
#include "Kav_LuaLibPhysics.h"
#include "Kav_LuaLibSqlite3.h"
#include "Kav_LuaLibStore.h"
#include "Kav_ThirdPartyLua.h"


#include <array>
#include <utility>

namespace Kav
{

namespace
{

// A library that is not part of the runtime yet: require gives an empty table
// until its opener takes this entry's place.
int
OpenPending(lua_State* L)
{
	lua_newtable(L);
	return 1;
}

struct Preload
{
		const char* fName;
		// The compiled chunk run by this entry, or null for a native opener.
		const char* fChunk;
		lua_CFunction fOpener;
};

// The preload list in registration order: the native libraries and LPeg's
// re module, then the built-in modules.
constexpr Preload kPreloads[] = {
	{ "lpeg", NULL, &luaopen_lpeg },
	{ "re", "re", NULL },
	{ "crypto", NULL, &LuaLibCrypto::Open },
	{ "sqlite3", NULL, &LuaLibSqlite3::Open },
	{ "physics", NULL, &LuaLibPhysics::Open },
	{ "store", NULL, &LuaLibStore::Open },
	{ "easing", "easing", NULL },
	{ "quillset", "quillset", NULL },
	{ "dkjson", "dkjson", NULL },
	{ "json", "json", NULL },
	{ "widget", "widget", NULL },
	{ "widget_button", "widget_button", NULL },
	{ "widget_momentumScrolling", "widget_momentumScrolling", NULL },
	{ "widget_pickerWheel", "widget_pickerWheel", NULL },
	{ "widget_progressView", "widget_progressView", NULL },
	{ "widget_scrollview", "widget_scrollview", NULL },
	{ "widget_searchField", "widget_searchField", NULL },
	{ "widget_segmentedControl", "widget_segmentedControl", NULL },
	{ "widget_slider", "widget_slider", NULL },
	{ "widget_spinner", "widget_spinner", NULL },
	{ "widget_stepper", "widget_stepper", NULL },
	{ "widget_switch", "widget_switch", NULL },
	{ "widget_tabbar", "widget_tabbar", NULL },
	{ "widget_tableview", "widget_tableview", NULL },
	{ "widget_theme_android", "widget_theme_android", NULL },
	{ "widget_theme_android_sheet", "widget_theme_android_sheet", NULL },
	{ "widget_theme_ios", "widget_theme_ios", NULL },
	{ "widget_theme_ios_sheet", "widget_theme_ios_sheet", NULL },
	{ "widget_theme_ios7", "widget_theme_ios7", NULL },
	{ "widget_theme_ios7_sheet", "widget_theme_ios7_sheet", NULL },
	{ "widget_theme_android_holo_light", "widget_theme_android_holo_light", NULL },
	{ "widget_theme_android_holo_light_sheet", "widget_theme_android_holo_light_sheet", NULL },
	{ "widget_theme_android_holo_dark", "widget_theme_android_holo_dark", NULL },
	{ "widget_theme_android_holo_dark_sheet", "widget_theme_android_holo_dark_sheet", NULL },
	{ "composer", "composer", NULL },
	{ "composer_scene", "composer_scene", NULL },
	{ "timer", "timer", NULL },
	{ "transition_util", "transition_util", NULL },
	{ "transition", "transition", NULL },
	{ "transition-v1", "transition_v1", NULL },
};

constexpr size_t kNumPreloads = sizeof(kPreloads) / sizeof(kPreloads[0]);

// Each chunk entry gets its own upvalue-free loader. A module whose chunk the
// runtime does not have yet gives an empty table.
template <size_t I>
int
OpenChunk(lua_State* L)
{
	lua_CFunction loader = LuaPreloads::FindChunkLoader(kPreloads[I].fChunk);
	return loader ? Lua::OpenModule(L, loader) : OpenPending(L);
}

template <size_t... I>
std::array<luaL_Reg, kNumPreloads + 1>
MakeList(std::index_sequence<I...>)
{
	return { { { kPreloads[I].fName, kPreloads[I].fChunk ? &OpenChunk<I> : kPreloads[I].fOpener }...,
		{ NULL, NULL } } };
}

} // namespace

const luaL_Reg*
LuaPreloads::GetList()
{
	static const std::array<luaL_Reg, kNumPreloads + 1> sList = MakeList(std::make_index_sequence<kNumPreloads>());
	return sList.data();
}

} // namespace Kav
