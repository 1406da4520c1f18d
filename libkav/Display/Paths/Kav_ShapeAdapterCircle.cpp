/*
 * Reads and writes a circle's radius through its tesselator. Both accessors use the hash to
 * recognise the key and leave the rest, including calls whose path is gone, to ShapeAdapter. The
 * casts to TesselatorCircle rely on this adapter being attached to circle paths only.
 */
#include "Kav_ShapeAdapterCircle.h"

#include "Kav_DisplayObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StringHash.h"
#include "Kav_TesselatorCircle.h"

#include "lua.h"

namespace Kav
{

static const char* const kKeys[] = { "radius" };

const ShapeAdapterCircle&
ShapeAdapterCircle::Constant()
{
	static const ShapeAdapterCircle sAdapter;
	return sAdapter;
}

ShapeAdapterCircle::ShapeAdapterCircle() :
	ShapeAdapter(kCircle)
{
}

const StringHash&
ShapeAdapterCircle::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	return HashFor(L, kKeys, 1, sHash);
}

int
ShapeAdapterCircle::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShapePath* path = GetPath(sender);
	if (!path || !key || GetHash(L).Lookup(key) < 0)
	{
		return ShapeAdapter::ValueForKey(sender, L, key);
	}
	lua_pushnumber(L, static_cast<TesselatorCircle&>(path->GetTesselator()).GetRadius());
	return 1;
}

bool
ShapeAdapterCircle::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	ShapePath* path = GetPath(sender);
	if (!path || !key || GetHash(L).Lookup(key) < 0)
	{
		return ShapeAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	static_cast<TesselatorCircle&>(path->GetTesselator()).SetRadius(ToNumber(L, valueIndex));
	// A new radius moves both fill and stroke outlines and changes the object's extent, so the
	// stage bounds are invalidated along with the geometry.
	Invalidate(*path, ClosedPath::kFillVertices | ClosedPath::kStrokeVertices,
		DisplayObject::kGeometryFlag | DisplayObject::kStageBoundsFlag);
	return true;
}

} // namespace Kav
