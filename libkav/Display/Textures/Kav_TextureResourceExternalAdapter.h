#ifndef Kav_TextureResourceExternalAdapter_H
#define Kav_TextureResourceExternalAdapter_H

#include "Kav_TextureResourceAdapter.h"

namespace Kav
{

class TextureResourceExternal;

// Plugin textures add width, height and invalidate to the common keys; any
// other key is asked of the plugin's field callback. No key can be written.
class TextureResourceExternalAdapter : public TextureResourceAdapter
{
	public:
		static const TextureResourceExternalAdapter& Constant();
		// The live external texture of the proxy at index, else null.
		static TextureResourceExternal* ToExternal(lua_State* L, int index);
		// The user data of the external texture at stack index 1, else null.
		static void* GetUserData(lua_State* L);

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		static int invalidate(lua_State* L);
};

} // namespace Kav

#endif
