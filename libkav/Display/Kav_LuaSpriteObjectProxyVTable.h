#ifndef Kav_LuaSpriteObjectProxyVTable_H
#define Kav_LuaSpriteObjectProxyVTable_H

#include "Kav_LuaProxyVTable.h"

namespace Kav
{

// Sprites: playback state and control in front of the shape keys.
class LuaSpriteObjectProxyVTable : public LuaShapeObjectProxyVTable
{
	public:
		static const LuaSpriteObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaSpriteObjectProxyVTable() {}
};

} // namespace Kav

#endif
