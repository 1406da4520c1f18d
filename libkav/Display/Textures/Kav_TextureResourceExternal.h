#ifndef Kav_TextureResourceExternal_H
#define Kav_TextureResourceExternal_H

#include "Kav_TextureResource.h"

#include "OrvaneNative.h"

namespace Kav
{

class ExternalBitmap;

// A texture of type external: a plugin supplies its pixels through the
// callbacks of an external bitmap. The plugin is finalized once: at the
// display's teardown or when the resource goes, whichever comes first.
class TextureResourceExternal : public TextureResource
{
	public:
		static TextureResourceExternal* Create(
			TextureFactory& factory, const OrvaneExternalTextureCallbacks& callbacks, void* userData);
		virtual ~TextureResourceExternal();

	public:
		virtual void Teardown() override;
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;

	public:
		ExternalBitmap& GetExternalBitmap() const;

	protected:
		TextureResourceExternal(TextureFactory& factory, Texture* texture, ExternalBitmap* bitmap);
};

} // namespace Kav

#endif
