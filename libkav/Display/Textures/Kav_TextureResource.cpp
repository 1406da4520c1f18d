#include "Kav_TextureResource.h"

#include "Kav_Display.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MLuaUserdataAdapter.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_TextureFactory.h"

#include "Kav_Texture.h"

namespace Kav
{

TextureResource::TextureResource(TextureFactory& factory, Texture* texture, PlatformBitmap* bitmap, Type type) :
	fName(),
	fFactory(factory),
	fTexture(texture),
	fBitmap(bitmap),
	fType(type),
	fProxy(nullptr),
	fCountedBytes(0)
{
	if (fTexture)
	{
		fFactory.AddMemory(*this);
	}
}

// The texture goes to the scene's release queue: a frame already recorded may
// still draw with it. It is deleted before the bitmap it may read from.
TextureResource::~TextureResource()
{
	fFactory.SubtractMemory(*this);
	InvalidateProxy();
	fFactory.QueueRelease(fTexture, fBitmap);
}

void
TextureResource::Render(Renderer& renderer)
{
}

void
TextureResource::Teardown()
{
}

void
TextureResource::ReleaseLuaReferences(lua_State* L)
{
}

void
TextureResource::PushProxy(lua_State* L)
{
	if (!fProxy)
	{
		fProxy = LuaUserdataProxy::New(L, this);
		fProxy->SetAdapter(&GetObjectProxyVTable());
	}
	fProxy->Push(L);
}

void
TextureResource::InvalidateProxy()
{
	if (!fProxy)
	{
		return;
	}
	LuaUserdataProxy* proxy = fProxy;
	fProxy = nullptr;
	lua_State* L = fFactory.GetL();
	if (L)
	{
		proxy->Invalidate(L);
	}
	else
	{
		proxy->Detach();
	}
}

void
TextureResource::ReleaseSelf()
{
	InvalidateProxy();
	// The retained entry may hold the last reference: the name is copied
	// before this resource can go.
	std::string name = fName;
	fFactory.Release(name);
}

void
TextureResource::Preload()
{
	fFactory.QueuePreload(fName);
}

} // namespace Kav
