#include "Kav_TextureResourceAdapter.h"

#include "Kav_Lua.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_StringHash.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

static const char* kKeys[] = { "filename", "baseDir", "type", "releaseSelf" };

const TextureResourceAdapter&
TextureResourceAdapter::Constant()
{
	static const TextureResourceAdapter sAdapter;
	return sAdapter;
}

TextureResource*
TextureResourceAdapter::ToResource(lua_State* L, int index)
{
	// Paints and paths are userdata proxies too: only a texture's own
	// adapters vouch for the object behind the proxy.
	const LuaUserdataProxy* proxy = LuaUserdataProxy::CheckProxy(L, index);
	if (!proxy)
	{
		return nullptr;
	}
	bool isTexture = dynamic_cast<const TextureResourceAdapter*>(proxy->GetAdapter()) != nullptr;
	return isTexture ? static_cast<TextureResource*>(proxy->GetObject()) : nullptr;
}

static const char*
TypeName(int type)
{
	switch (type)
	{
		case TextureResource::kTypeImage: return "image";
		case TextureResource::kTypeCanvas: return "canvas";
		case TextureResource::kTypeExternal: return "external";
		default: return "unknown";
	}
}

int
TextureResourceAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	TextureResource* resource = static_cast<TextureResource*>(sender.GetObject());
	if (!resource || !key)
	{
		return 0;
	}
	// Not the virtual: subclasses hand their unknown keys down to these.
	switch (TextureResourceAdapter::GetHash(L).Lookup(key))
	{
		case 0:
			// Mask entries are keyed apart after a NUL: Lua sees the path.
			lua_pushstring(L, resource->GetName().c_str());
			return 1;
		case 1:
			lua_pushlightuserdata(L, const_cast<char*>(LuaDirectory::DirectoryConstantBase()) + TextureFactory::kVirtualTextures);
			return 1;
		case 2:
			lua_pushstring(L, TypeName(resource->GetType()));
			return 1;
		case 3:
			Lua::PushCachedCFunction(L, releaseSelf);
			return 1;
		default:
			return 0;
	}
}

bool
TextureResourceAdapter::SetValueForKey(const LuaUserdataProxy&, lua_State*, const char*, int) const
{
	return false;
}

void
TextureResourceAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	TextureResource* resource = static_cast<TextureResource*>(sender.GetObject());
	if (resource)
	{
		resource->ClearProxy();
	}
}

const StringHash&
TextureResourceAdapter::GetHash(lua_State*) const
{
	static const StringHash sHash(nullptr, kKeys, sizeof(kKeys) / sizeof(kKeys[0]), 0, 0, 1, __FILE__, __LINE__);
	return sHash;
}

int
TextureResourceAdapter::releaseSelf(lua_State* L)
{
	TextureResource* resource = ToResource(L, 1);
	if (resource)
	{
		// Held until both steps are done: objects a canvas lets go of may
		// hold the last other references to it.
		SharedPtr<TextureResource> held = resource->GetFactory().Find(resource->GetName());
		resource->ReleaseLuaReferences(L);
		resource->ReleaseSelf();
	}
	return 0;
}

} // namespace Kav
