/*
 * Wraps a plugin's callbacks in an external bitmap, puts a texture over it and ties the plugin's
 * finalization to the resource's life. Teardown can finalize the plugin early, and the destructor
 * does so otherwise, before the base queues texture and bitmap for release.
 */
#include "Kav_TextureResourceExternal.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_ExternalBitmap.h"
#include "Kav_PlatformBitmapTexture.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceExternalAdapter.h"

namespace Kav
{

TextureResourceExternal*
TextureResourceExternal::Create(
	TextureFactory& factory, const OrvaneExternalTextureCallbacks& callbacks, void* userData)
{
	ExternalBitmap* bitmap = new ExternalBitmap(callbacks, userData);
	// Without a display there are no defaults to copy, and the bitmap keeps the filters and wraps
	// it was built with.
	if (factory.GetDisplay())
	{
		const DisplayDefaults& defaults = factory.GetDisplay()->GetDefaults();
		bitmap->SetMagFilter(defaults.GetMagTextureFilter());
		bitmap->SetMinFilter(defaults.GetMinTextureFilter());
		bitmap->SetWrapX(defaults.GetTextureWrapX());
		bitmap->SetWrapY(defaults.GetTextureWrapY());
	}
	PlatformBitmapTexture* texture = new PlatformBitmapTexture(factory.GetAllocator(), *bitmap);
	texture->SetContentScaled(true);
	return new TextureResourceExternal(factory, texture, bitmap);
}

TextureResourceExternal::TextureResourceExternal(TextureFactory& factory, Texture* texture, ExternalBitmap* bitmap) :
	TextureResource(factory, texture, bitmap, kTypeExternal)
{
}

// The bitmap itself is deleted frames later with the texture; the plugin is
// finalized now, while its library is surely still loaded.
TextureResourceExternal::~TextureResourceExternal()
{
	GetFactory().ForgetExternal(GetName());
	// The base destructor could not do this: by then a virtual call reaches the base's empty
	// Teardown.
	Teardown();
}

void
TextureResourceExternal::Teardown()
{
	GetExternalBitmap().Finalize();
}

const MLuaUserdataAdapter&
TextureResourceExternal::GetObjectProxyVTable() const
{
	return TextureResourceExternalAdapter::Constant();
}

ExternalBitmap&
TextureResourceExternal::GetExternalBitmap() const
{
	// The cast holds because the constructor takes nothing but an ExternalBitmap.
	return *static_cast<ExternalBitmap*>(GetBitmap());
}

} // namespace Kav
