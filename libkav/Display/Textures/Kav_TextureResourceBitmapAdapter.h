#ifndef Kav_TextureResourceBitmapAdapter_H
#define Kav_TextureResourceBitmapAdapter_H

#include "Kav_TextureResourceAdapter.h"

namespace Kav
{

// Image textures add preload, wrapX and wrapY to the common keys.
class TextureResourceBitmapAdapter : public TextureResourceAdapter
{
	public:
		static const TextureResourceBitmapAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		static int preload(lua_State* L);
};

} // namespace Kav

#endif
