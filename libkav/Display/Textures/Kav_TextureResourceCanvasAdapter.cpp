/*
 * Gives Lua the canvas keys and methods. Reads and writes look the key up in one table and fall
 * back to the common adapter when it is not found. Sizes and anchors only change fields of the
 * canvas, and draw only adds an object to its draw group; the picture changes when invalidate asks
 * for a render.
 */
#include "Kav_TextureResourceCanvasAdapter.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_GroupObject.h"
#include "Kav_Lua.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_StringHash.h"
#include "Kav_TextureResourceCanvas.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

// Positions are the case numbers in both ValueForKey and SetValueForKey, so a key inserted in the
// middle shifts the cases after it in both.
static const char* kKeys[] = {
	"width",
	"height",
	"pixelWidth",
	"pixelHeight",
	"setBackground",
	"draw",
	"invalidate",
	"cache",
	"anchorX",
	"anchorY",
};

const TextureResourceCanvasAdapter&
TextureResourceCanvasAdapter::Constant()
{
	static const TextureResourceCanvasAdapter sAdapter;
	return sAdapter;
}

static TextureResourceCanvas*
CanvasOf(const LuaUserdataProxy& sender)
{
	TextureResource* resource = static_cast<TextureResource*>(sender.GetObject());
	// The type tag is checked before the downcast, since the proxy holds only a plain
	// TextureResource.
	return resource && resource->GetType() == TextureResource::kTypeCanvas
		? static_cast<TextureResourceCanvas*>(resource)
		: nullptr;
}

static TextureResourceCanvas*
CanvasAt(lua_State* L, int index)
{
	TextureResource* resource = TextureResourceAdapter::ToResource(L, index);
	return resource && resource->GetType() == TextureResource::kTypeCanvas
		? static_cast<TextureResourceCanvas*>(resource)
		: nullptr;
}

static int
PushNumber(lua_State* L, double value)
{
	lua_pushnumber(L, value);
	return 1;
}

static int
PushCacheGroup(lua_State* L, GroupObject& group)
{
	// The group gets its Lua proxy on the first read of "cache"; later reads push the same one.
	if (!group.GetProxy())
	{
		group.InitProxy(L);
	}
	return group.GetProxy()->PushTable(L);
}

int
TextureResourceCanvasAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	TextureResourceCanvas* canvas = CanvasOf(sender);
	if (!canvas || !key)
	{
		return 0;
	}
	switch (TextureResourceCanvasAdapter::GetHash(L).Lookup(key))
	{
		case 0: return PushNumber(L, canvas->GetWidth());
		case 1: return PushNumber(L, canvas->GetHeight());
		case 2:
			lua_pushinteger(L, canvas->GetPixelWidth());
			return 1;
		case 3:
			lua_pushinteger(L, canvas->GetPixelHeight());
			return 1;
		case 4:
			Lua::PushCachedCFunction(L, setBackground);
			return 1;
		case 5:
			Lua::PushCachedCFunction(L, draw);
			return 1;
		case 6:
			Lua::PushCachedCFunction(L, invalidate);
			return 1;
		case 7: return PushCacheGroup(L, canvas->GetCacheGroup());
		case 8: return PushNumber(L, canvas->GetAnchorX());
		case 9: return PushNumber(L, canvas->GetAnchorY());
		default:
			return TextureResourceAdapter::ValueForKey(sender, L, key);
	}
}

bool
TextureResourceCanvasAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	TextureResourceCanvas* canvas = CanvasOf(sender);
	if (!canvas || !key)
	{
		return false;
	}
	int index = TextureResourceCanvasAdapter::GetHash(L).Lookup(key);
	if (index < 0)
	{
		return TextureResourceAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	// A known key with a value of another type counts as handled but changes nothing: the string
	// "200" leaves width as it was.
	if (lua_type(L, valueIndex) != LUA_TNUMBER)
	{
		return true;
	}
	float value = (float)lua_tonumber(L, valueIndex);
	switch (index)
	{
		case 0: canvas->SetWidth(value); break;
		case 1: canvas->SetHeight(value); break;
		case 8: canvas->SetAnchorX(value); break;
		case 9: canvas->SetAnchorY(value); break;
		// Read-only keys such as pixelWidth end here: the write is dropped, yet true is still
		// returned.
		default: break;
	}
	return true;
}

const StringHash&
TextureResourceCanvasAdapter::GetHash(lua_State*) const
{
	static const StringHash sHash(nullptr, kKeys, sizeof(kKeys) / sizeof(kKeys[0]), 0, 0, 1, __FILE__, __LINE__);
	return sHash;
}

int
TextureResourceCanvasAdapter::setBackground(lua_State* L)
{
	TextureResourceCanvas* canvas = CanvasAt(L, 1);
	if (canvas)
	{
		bool isByteRange = LuaLibDisplay::DisplayFor(L).GetDefaults().IsV1Compatibility();
		// The colour is only stored. It shows at the next render that clears, and no render is
		// requested here.
		canvas->SetClearColor(LuaLibDisplay::ToColor(L, 2, isByteRange));
	}
	return 0;
}

int
TextureResourceCanvasAdapter::draw(lua_State* L)
{
	TextureResourceCanvas* canvas = CanvasAt(L, 1);
	return canvas ? LuaGroupObjectProxyVTable::Insert(L, canvas->GetDrawGroup()) : 0;
}

// No option draws what was added since the last render over the picture;
// "cache" clears and redraws everything; a table's accumulate decides the
// clearing on its own.
int
TextureResourceCanvasAdapter::invalidate(lua_State* L)
{
	TextureResourceCanvas* canvas = CanvasAt(L, 1);
	if (!canvas)
	{
		return 0;
	}
	bool cache = false;
	bool clear = false;
	if (lua_istable(L, 2))
	{
		lua_getfield(L, 2, "source");
		// The type test comes first because lua_tostring gives null for nil, which strcmp cannot
		// take.
		cache = lua_type(L, -1) == LUA_TSTRING && 0 == strcmp(lua_tostring(L, -1), "cache");
		clear = cache;
		lua_pop(L, 1);
		lua_getfield(L, 2, "accumulate");
		// Only a boolean overrides the choice made by source. With source "cache" and accumulate
		// true, everything is redrawn over the old picture; with accumulate false alone, the
		// canvas is cleared and only the new objects are drawn.
		if (lua_type(L, -1) == LUA_TBOOLEAN)
		{
			clear = !lua_toboolean(L, -1);
		}
		lua_pop(L, 1);
	}
	else if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER)
	{
		// A number is accepted because lua_tostring turns it into text; it never equals "cache",
		// so it acts like no option.
		cache = clear = 0 == strcmp(lua_tostring(L, 2), "cache");
	}
	canvas->Invalidate(cache, clear);
	return 0;
}

} // namespace Kav
