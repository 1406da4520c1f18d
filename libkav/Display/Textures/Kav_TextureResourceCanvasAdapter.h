#ifndef Kav_TextureResourceCanvasAdapter_H
#define Kav_TextureResourceCanvasAdapter_H

#include "Kav_TextureResourceAdapter.h"

namespace Kav
{

// Canvas textures add their sizes, anchors, cache group and the draw,
// invalidate and setBackground methods to the common keys.
class TextureResourceCanvasAdapter : public TextureResourceAdapter
{
	public:
		static const TextureResourceCanvasAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		static int setBackground(lua_State* L);
		static int draw(lua_State* L);
		static int invalidate(lua_State* L);
};

} // namespace Kav

#endif
