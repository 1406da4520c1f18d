/*
 * Box arithmetic in which emptiness lives in xMin alone, so the other three fields mean nothing
 * while it holds the marker. Moving, scaling, merging and comparing test for that first, while the
 * two setters overwrite all four fields whatever was there. Intersect relies on Intersects to rule
 * out boxes with no shared interior before it narrows the edges.
 */
#include "Kav_Rect.h"

namespace Kav
{

Rect::Rect(const Rect& rect, float outset)
{
	if (rect.NotEmpty())
	{
		xMin = rect.xMin - outset;
		yMin = rect.yMin - outset;
		xMax = rect.xMax + outset;
		yMax = rect.yMax + outset;
		return;
	}
	xMin = -outset;
	yMin = -outset;
	xMax = outset;
	yMax = outset;
}

void
Rect::SetHalfExtents(float halfWidth, float halfHeight)
{
	xMin = -halfWidth;
	yMin = -halfHeight;
	xMax = halfWidth;
	yMax = halfHeight;
}

void
Rect::SetCenterAndSize(float x, float y, float width, float height)
{
	float halfWidth = width * 0.5f;
	float halfHeight = height * 0.5f;
	xMin = x - halfWidth;
	yMin = y - halfHeight;
	xMax = x + halfWidth;
	yMax = y + halfHeight;
}

void
Rect::Translate(float dx, float dy)
{
	if (IsEmpty())
	{
		return;
	}
	xMin += dx;
	xMax += dx;
	yMin += dy;
	yMax += dy;
}

void
Rect::Scale(float sx, float sy)
{
	// Scaling the marker by 0.5 would give 2^30, and the rect would no longer read as empty.
	if (IsEmpty())
	{
		return;
	}
	xMin *= sx;
	xMax *= sx;
	yMin *= sy;
	yMax *= sy;
}

void
Rect::Union(const Vertex2& point)
{
	if (IsEmpty())
	{
		// The first point gives a box of zero area that is not empty, so later points can grow it.
		xMin = xMax = point.x;
		yMin = yMax = point.y;
		return;
	}
	if (point.x < xMin) { xMin = point.x; }
	if (point.x > xMax) { xMax = point.x; }
	if (point.y < yMin) { yMin = point.y; }
	if (point.y > yMax) { yMax = point.y; }
}

void
Rect::Union(const Rect& rect)
{
	if (rect.IsEmpty())
	{
		return;
	}
	// Leftover yMin, xMax and yMax would distort a merge, so the other rect is copied whole.
	if (IsEmpty())
	{
		*this = rect;
		return;
	}
	if (rect.xMin < xMin) { xMin = rect.xMin; }
	if (rect.yMin < yMin) { yMin = rect.yMin; }
	if (rect.xMax > xMax) { xMax = rect.xMax; }
	if (rect.yMax > yMax) { yMax = rect.yMax; }
}

bool
Rect::Intersects(const Rect& rect) const
{
	// Strict tests: {0, 0, 10, 10} and {10, 0, 20, 10} share only the edge x = 10 and do not
	// intersect.
	return NotEmpty() && rect.NotEmpty()
		&& rect.xMin < xMax && xMin < rect.xMax
		&& rect.yMin < yMax && rect.yMax > yMin;
}

void
Rect::Intersect(const Rect& rect)
{
	if (!Intersects(rect))
	{
		SetEmpty();
		return;
	}
	if (rect.xMin > xMin) { xMin = rect.xMin; }
	if (rect.yMin > yMin) { yMin = rect.yMin; }
	if (rect.xMax < xMax) { xMax = rect.xMax; }
	if (rect.yMax < yMax) { yMax = rect.yMax; }
}

bool
Rect::HitTest(const Vertex2& point) const
{
	return NotEmpty() && xMin < point.x && point.x < xMax && yMin < point.y && point.y < yMax;
}

bool
Rect::HitTest(float x, float y) const
{
	return NotEmpty() && xMin <= x && x <= xMax && yMin <= y && y <= yMax;
}

bool
Rect::Contains(const Rect& rect) const
{
	// Shared edges count, so a rect that is not empty contains itself.
	return NotEmpty() && rect.NotEmpty()
		&& xMin <= rect.xMin && rect.xMax <= xMax
		&& yMin <= rect.yMin && rect.yMax <= yMax;
}

Vertex2
Rect::GetCenter() const
{
	Vertex2 center = { (xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f };
	return center;
}

void
Rect::MoveCenterToOrigin()
{
	SetHalfExtents(Width() * 0.5f, Height() * 0.5f);
}

void
Rect::GetCorners(Vertex2 out[4]) const
{
	out[0].x = xMin;
	out[0].y = yMin;
	out[1].x = xMin;
	out[1].y = yMax;
	out[2].x = xMax;
	out[2].y = yMin;
	out[3].x = xMax;
	out[3].y = yMax;
}

bool
Rect::operator==(const Rect& rhs) const
{
	// SetEmpty writes only xMin, so two empty rects can differ in the other fields and must still
	// be equal.
	if (IsEmpty() || rhs.IsEmpty())
	{
		return IsEmpty() == rhs.IsEmpty();
	}
	return xMin == rhs.xMin && yMin == rhs.yMin && xMax == rhs.xMax && yMax == rhs.yMax;
}

} // namespace Kav
