/*
 * Answers Lua's reads on image textures. A key is looked up in this adapter's own table first and,
 * when it is not there, handed down to the common texture adapter. The wrap modes come from the
 * resource's bitmap, while preload is a function that queues the resource by name through its
 * factory.
 */
#include "Kav_TextureResourceBitmapAdapter.h"

#include "Kav_Lua.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_StringHash.h"
#include "Kav_TextureResource.h"

#include "Kav_RenderTypes.h"

#include "lua.h"

namespace Kav
{

// The position here is the case number in ValueForKey: "wrapY" is 2. Reordering one means
// reordering the other.
static const char* kKeys[] = { "preload", "wrapX", "wrapY" };

const TextureResourceBitmapAdapter&
TextureResourceBitmapAdapter::Constant()
{
	static const TextureResourceBitmapAdapter sAdapter;
	return sAdapter;
}

static int
PushWrap(lua_State* L, const PlatformBitmap* bitmap, bool isX)
{
	if (!bitmap)
	{
		return 0;
	}
	uint8_t wrap = isX ? bitmap->GetWrapX() : bitmap->GetWrapY();
	lua_pushstring(L, RenderTypes::StringForTextureWrap((RenderTypes::_TextureWrap)wrap));
	return 1;
}

int
TextureResourceBitmapAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	TextureResource* resource = static_cast<TextureResource*>(sender.GetObject());
	if (!resource || !key)
	{
		return 0;
	}
	switch (TextureResourceBitmapAdapter::GetHash(L).Lookup(key))
	{
		case 0:
			Lua::PushCachedCFunction(L, preload);
			return 1;
		case 1:
			return PushWrap(L, resource->GetBitmap(), true);
		case 2:
			return PushWrap(L, resource->GetBitmap(), false);
		default:
			// The base numbers its own keys from 0 again, so an index found here means nothing
			// there; the key itself is passed.
			return TextureResourceAdapter::ValueForKey(sender, L, key);
	}
}

const StringHash&
TextureResourceBitmapAdapter::GetHash(lua_State*) const
{
	static const StringHash sHash(nullptr, kKeys, sizeof(kKeys) / sizeof(kKeys[0]), 0, 0, 1, __FILE__, __LINE__);
	return sHash;
}

int
TextureResourceBitmapAdapter::preload(lua_State* L)
{
	TextureResource* resource = ToResource(L, 1);
	if (resource)
	{
		resource->Preload();
	}
	return 0;
}

} // namespace Kav
