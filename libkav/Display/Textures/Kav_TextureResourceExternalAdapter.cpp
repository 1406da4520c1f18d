/*
 * Serves Lua's reads on plugin-backed textures and lets native code get its user data back from a
 * Lua argument. Size comes from the external bitmap, common keys from the base adapter, and
 * whatever is left is asked of the plugin.
 */
#include "Kav_TextureResourceExternalAdapter.h"

#include "Kav_Display.h"
#include "Kav_ExternalBitmap.h"
#include "Kav_Lua.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_StringHash.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceExternal.h"

#include "Kav_Texture.h"

#include "lua.h"

#include <algorithm>

namespace Kav
{

static const char* kKeys[] = { "width", "height", "invalidate" };

const TextureResourceExternalAdapter&
TextureResourceExternalAdapter::Constant()
{
	static const TextureResourceExternalAdapter sAdapter;
	return sAdapter;
}

TextureResourceExternal*
TextureResourceExternalAdapter::ToExternal(lua_State* L, int index)
{
	const LuaUserdataProxy* proxy = LuaUserdataProxy::CheckProxy(L, index);
	// Each adapter's Constant is a single object, so comparing addresses proves the exact kind.
	// Images and canvases are turned away, which makes the cast below valid.
	if (!proxy || proxy->GetAdapter() != &Constant())
	{
		return nullptr;
	}
	return static_cast<TextureResourceExternal*>(proxy->GetObject());
}

void*
TextureResourceExternalAdapter::GetUserData(lua_State* L)
{
	TextureResourceExternal* resource = ToExternal(L, 1);
	return resource ? resource->GetExternalBitmap().GetUserData() : nullptr;
}

// The plugin may push more or fewer values than it reports: only what it
// both reported and pushed is answered.
static int
PushPluginField(lua_State* L, const ExternalBitmap& bitmap, const char* key)
{
	int top = lua_gettop(L);
	int count = bitmap.PushField(L, key);
	int pushed = lua_gettop(L) - top;
	if (pushed <= 0)
	{
		// Restores the stack height even if the plugin popped values of its caller.
		lua_settop(L, top);
		return 0;
	}
	// Reporting 3 but pushing 1 answers 1; reporting 1 but pushing 3 answers 1, the topmost; a
	// negative report answers 0.
	return std::max(0, std::min(count, pushed));
}

int
TextureResourceExternalAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	TextureResourceExternal* resource = static_cast<TextureResourceExternal*>(sender.GetObject());
	if (!resource || !key)
	{
		return 0;
	}
	const ExternalBitmap& bitmap = resource->GetExternalBitmap();
	switch (TextureResourceExternalAdapter::GetHash(L).Lookup(key))
	{
		case 0:
			lua_pushinteger(L, bitmap.Width());
			return 1;
		case 1:
			lua_pushinteger(L, bitmap.Height());
			return 1;
		case 2:
			Lua::PushCachedCFunction(L, invalidate);
			return 1;
		default:
			break;
	}
	// The plugin is asked last, so it cannot replace keys such as "filename" or "type".
	int n = TextureResourceAdapter::ValueForKey(sender, L, key);
	return n > 0 ? n : PushPluginField(L, bitmap, key);
}

const StringHash&
TextureResourceExternalAdapter::GetHash(lua_State*) const
{
	static const StringHash sHash(nullptr, kKeys, sizeof(kKeys) / sizeof(kKeys[0]), 0, 0, 1, __FILE__, __LINE__);
	return sHash;
}

// The pixels are asked for again at the next upload.
int
TextureResourceExternalAdapter::invalidate(lua_State* L)
{
	TextureResourceExternal* resource = ToExternal(L, 1);
	if (!resource)
	{
		return 0;
	}
	Display* display = resource->GetFactory().GetDisplay();
	if (display)
	{
		display->Invalidate();
	}
	// The texture is marked even when there is no display to ask for a new frame.
	resource->GetTexture()->Invalidate();
	return 0;
}

} // namespace Kav
