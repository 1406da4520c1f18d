/*
 * Connects the Lua keys of a rectangle's path to its tesselator. A key's position in kKeys serves
 * as its index: the first ones are corner offsets, the last two the size. Without a path, or with
 * a key not found here, the base adapter answers. A write changes the tesselator at once but only
 * marks path and object as stale, so vertices are made again in a later update.
 */
#include "Kav_ShapeAdapterRect.h"

#include "Kav_DisplayObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StringHash.h"
#include "Kav_TesselatorRect.h"

#include "lua.h"

namespace Kav
{

namespace
{

// The eight corner offsets come first, in the tesselator's order.
enum Key
{
	kWidth = TesselatorRect::kNumOffsets,
	kHeight,

	kNumKeys
};

// The order must match Key and the tesselator's offset indices, because a lookup result is used
// directly as either.
const char* const kKeys[kNumKeys] = {
	"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "width", "height"
};

} // namespace

const ShapeAdapterRect&
ShapeAdapterRect::Constant()
{
	static const ShapeAdapterRect sAdapter;
	return sAdapter;
}

ShapeAdapterRect::ShapeAdapterRect() :
	ShapeAdapter(kRect)
{
}

const StringHash&
ShapeAdapterRect::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	return HashFor(L, kKeys, kNumKeys, sHash);
}

int
ShapeAdapterRect::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShapePath* path = GetPath(sender);
	int index = (path && key) ? GetHash(L).Lookup(key) : -1;
	if (index < 0)
	{
		return ShapeAdapter::ValueForKey(sender, L, key);
	}
	const TesselatorRect& t = static_cast<const TesselatorRect&>(path->GetTesselator());
	float value = t.GetOffset(index);
	if (index == kWidth)
	{
		value = 2.0f * t.GetHalfWidth();
	}
	else if (index == kHeight)
	{
		value = 2.0f * t.GetHalfHeight();
	}
	lua_pushnumber(L, value);
	return 1;
}

// A corner offset distorts the quad: the texture coordinates follow it and
// the object picks its distorted-quad program.
bool
ShapeAdapterRect::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	ShapePath* path = GetPath(sender);
	int index = (path && key) ? GetHash(L).Lookup(key) : -1;
	if (index < 0)
	{
		return ShapeAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	// The cast holds because ShapePath picks this adapter by the tesselator type kTypeRect.
	TesselatorRect& t = static_cast<TesselatorRect&>(path->GetTesselator());
	float value = ToNumber(L, valueIndex);
	if (index < TesselatorRect::kNumOffsets)
	{
		t.SetOffset(index, value);
		Invalidate(*path,
			ClosedPath::kFillVertices | ClosedPath::kFillTexCoordGeneration | ClosedPath::kStrokeVertices,
			DisplayObject::kGeometryFlag | DisplayObject::kProgramFlag | DisplayObject::kStageBoundsFlag);
		return true;
	}
	if (index == kWidth)
	{
		// Lua sees full sizes, the tesselator holds halves: a width of 100 is stored as 50 and
		// read back as 100.
		t.SetHalfWidth(0.5f * value);
	}
	else
	{
		t.SetHalfHeight(0.5f * value);
	}
	Invalidate(*path, ClosedPath::kFillVertices | ClosedPath::kStrokeVertices,
		DisplayObject::kGeometryFlag | DisplayObject::kTransformFlag | DisplayObject::kStageBoundsFlag);
	return true;
}

} // namespace Kav
