/*
 * Helpers for the tesselator tests: they move points between vertex arrays and plain vectors, and
 * measure the area of a strip or a triangle list so that it can be compared with exact geometry.
 */
#ifndef TesselatorTestSupport_H
#define TesselatorTestSupport_H

#include "Kav_Tesselator.h"

#include <math.h>
#include <initializer_list>
#include <vector>

namespace TesselatorTest
{

using Points = std::vector<Kav::Vertex2>;

// Copies the points, so the result outlives later changes to the array.
inline Points
ToVector(const Kav::Tesselator::VertexArray& array)
{
	return Points(array.ReadAccess(), array.ReadAccess() + array.Length());
}

// Appends only: points already in the array stay in front.
inline void
Fill(Kav::Tesselator::VertexArray& array, const Points& points)
{
	for (const Kav::Vertex2& p : points)
	{
		array.Append(p);
	}
}

inline float
Distance(const Kav::Vertex2& a, const Kav::Vertex2& b)
{
	return hypotf(a.x - b.x, a.y - b.y);
}

inline bool
AllFinite(const Points& points)
{
	for (const Kav::Vertex2& p : points)
	{
		if (!isfinite(p.x) || !isfinite(p.y))
		{
			return false;
		}
	}
	return true;
}

// The absolute value matters for strips, where the winding flips from one triangle to the next;
// signed areas would cancel out. It also means overlaps are counted twice and so show up in a sum.
inline float
TriangleArea(const Kav::Vertex2& a, const Kav::Vertex2& b, const Kav::Vertex2& c)
{
	return 0.5f * fabsf((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Area covered by a triangle strip (degenerate triangles add nothing).
inline double
StripArea(const Points& v)
{
	double area = 0.0;
	for (size_t i = 0; i + 2 < v.size(); i++)
	{
		area += TriangleArea(v[i], v[i + 1], v[i + 2]);
	}
	return area;
}

inline double
TrianglesArea(const Points& v)
{
	double area = 0.0;
	// Steps by whole triangles; one or two points left over at the end are ignored.
	for (size_t i = 0; i + 2 < v.size(); i += 3)
	{
		area += TriangleArea(v[i], v[i + 1], v[i + 2]);
	}
	return area;
}

} // namespace TesselatorTest

#endif
