/*
 * Connects the Lua keys of a rounded rectangle's path to its tesselator. Reads and writes look the
 * key up in a shared hash and leave unknown keys to the base adapter. A write stores the value in
 * the tesselator and then marks the fill and stroke vertices stale, which ShapePath acts on in its
 * next update.
 */
#include "Kav_ShapeAdapterRoundedRect.h"

#include "Kav_DisplayObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StringHash.h"
#include "Kav_TesselatorRoundedRect.h"

#include "lua.h"

namespace Kav
{

namespace
{

enum Key
{
	kWidth = 0,
	kHeight,
	kRadius,

	kNumKeys
};

// Listed in the order of Key; the values array in ValueForKey follows the same order and must
// change with it.
const char* const kKeys[kNumKeys] = { "width", "height", "radius" };

} // namespace

const ShapeAdapterRoundedRect&
ShapeAdapterRoundedRect::Constant()
{
	static const ShapeAdapterRoundedRect sAdapter;
	return sAdapter;
}

ShapeAdapterRoundedRect::ShapeAdapterRoundedRect() :
	ShapeAdapter(kRoundedRect)
{
}

const StringHash&
ShapeAdapterRoundedRect::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	return HashFor(L, kKeys, kNumKeys, sHash);
}

int
ShapeAdapterRoundedRect::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShapePath* path = GetPath(sender);
	int index = (path && key) ? GetHash(L).Lookup(key) : -1;
	if (index < 0)
	{
		return ShapeAdapter::ValueForKey(sender, L, key);
	}
	const TesselatorRoundedRect& t = static_cast<const TesselatorRoundedRect&>(path->GetTesselator());
	const float values[kNumKeys] = { 2.0f * t.GetHalfWidth(), 2.0f * t.GetHalfHeight(), t.GetRadius() };
	lua_pushnumber(L, values[index]);
	return 1;
}

// The radius is limited by the size at the time it is set; a later size
// change does not shrink it.
bool
ShapeAdapterRoundedRect::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	ShapePath* path = GetPath(sender);
	int index = (path && key) ? GetHash(L).Lookup(key) : -1;
	if (index < 0)
	{
		return ShapeAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	TesselatorRoundedRect& t = static_cast<TesselatorRoundedRect&>(path->GetTesselator());
	float value = ToNumber(L, valueIndex);
	switch (index)
	{
		case kWidth:
			t.SetHalfWidth(0.5f * value);
			break;
		case kHeight:
			t.SetHalfHeight(0.5f * value);
			break;
		default:
		{
			// Half the shorter side is the largest radius that fits: at 100 by 40 the limit is 20,
			// so a radius of 30 is stored as 20, while 10 is kept.
			float limit = t.GetHalfWidth() < t.GetHalfHeight() ? t.GetHalfWidth() : t.GetHalfHeight();
			t.SetRadius(value < limit ? value : limit);
			break;
		}
	}
	Invalidate(*path, ClosedPath::kFillVertices | ClosedPath::kStrokeVertices,
		DisplayObject::kGeometryFlag | DisplayObject::kStageBoundsFlag);
	return true;
}

} // namespace Kav
