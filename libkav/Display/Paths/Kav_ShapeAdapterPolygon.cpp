/*
 * Turns a flat Lua array of coordinates into the contour of a polygon tesselator, and supplies the
 * adapter for polygon paths, which adds no keys of its own. Points are appended while a bounding
 * box grows around them; a second pass then shifts the contour so that the centre of that box
 * becomes the origin.
 */
#include "Kav_ShapeAdapterPolygon.h"

#include "Kav_Rect.h"
#include "Kav_TesselatorPolygon.h"

#include "lua.h"

namespace Kav
{

const ShapeAdapterPolygon&
ShapeAdapterPolygon::Constant()
{
	static const ShapeAdapterPolygon sAdapter;
	return sAdapter;
}

ShapeAdapterPolygon::ShapeAdapterPolygon() :
	ShapeAdapter(kPolygon)
{
}

const StringHash&
ShapeAdapterPolygon::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	return HashFor(L, NULL, 0, sHash);
}

bool
ShapeAdapterPolygon::InitializeContour(lua_State* L, int index, TesselatorPolygon& polygon)
{
	if (!lua_istable(L, index))
	{
		return false;
	}
	Tesselator::VertexArray& contour = polygon.GetContour();
	// An odd last element is dropped: five numbers make two points.
	int pairs = (int)lua_objlen(L, index) / 2;
	Rect bounds;
	for (int k = 0; k < pairs; k++)
	{
		lua_rawgeti(L, index, 2 * k + 1);
		lua_rawgeti(L, index, 2 * k + 2);
		Vertex2 p = { ToNumber(L, -2), ToNumber(L, -1) };
		lua_pop(L, 2);
		contour.Append(p);
		bounds.Union(p);
	}
	if (bounds.NotEmpty())
	{
		Vertex2 center = bounds.GetCenter();
		for (int k = 0; k < contour.Length(); k++)
		{
			contour[k].x -= center.x;
			contour[k].y -= center.y;
		}
	}
	polygon.Invalidate();
	return true;
}

} // namespace Kav
