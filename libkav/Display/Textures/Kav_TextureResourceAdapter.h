#ifndef Kav_TextureResourceAdapter_H
#define Kav_TextureResourceAdapter_H

#include "Kav_MLuaUserdataAdapter.h"

namespace Kav
{

class TextureResource;

// The Lua face of every texture resource: filename, baseDir, type and
// releaseSelf. No key can be written.
class TextureResourceAdapter : public MLuaUserdataAdapter
{
	public:
		static const TextureResourceAdapter& Constant();
		// The live resource of the proxy at index, else null.
		static TextureResource* ToResource(lua_State* L, int index);

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual void WillFinalize(const LuaUserdataProxy& sender) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		static int releaseSelf(lua_State* L);
};

} // namespace Kav

#endif
