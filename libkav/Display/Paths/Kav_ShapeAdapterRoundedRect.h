/*
 * Declares the Lua adapter for rounded rectangle paths, a single shared object that holds no path
 * itself: the sender passed to each read or write leads to the path concerned.
 */
#ifndef Kav_ShapeAdapterRoundedRect_H
#define Kav_ShapeAdapterRoundedRect_H

#include "Kav_ShapeAdapter.h"

namespace Kav
{

// path.width, path.height and path.radius of a rounded rectangle.
class ShapeAdapterRoundedRect : public ShapeAdapter
{
	public:
		static const ShapeAdapterRoundedRect& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		ShapeAdapterRoundedRect();
};

} // namespace Kav

#endif
