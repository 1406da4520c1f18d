/*
 * Declares the adapter that adds the radius key to ShapeAdapter's keys; a single shared instance
 * is enough because the path arrives with each call's sender.
 */
#ifndef Kav_ShapeAdapterCircle_H
#define Kav_ShapeAdapterCircle_H

#include "Kav_ShapeAdapter.h"

namespace Kav
{

// path.radius of a circle.
class ShapeAdapterCircle : public ShapeAdapter
{
	public:
		static const ShapeAdapterCircle& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		ShapeAdapterCircle();
};

} // namespace Kav

#endif
