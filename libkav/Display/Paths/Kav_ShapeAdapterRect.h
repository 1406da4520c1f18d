#ifndef Kav_ShapeAdapterRect_H
#define Kav_ShapeAdapterRect_H

#include "Kav_ShapeAdapter.h"

namespace Kav
{

// path.width, path.height and the corner offsets x1..y4 of a rectangle.
class ShapeAdapterRect : public ShapeAdapter
{
	public:
		static const ShapeAdapterRect& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		ShapeAdapterRect();
};

} // namespace Kav

#endif
