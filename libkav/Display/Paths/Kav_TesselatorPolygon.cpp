/*
 * Fills a polygon by cutting off ears, corners whose triangle holds no other point, until fewer
 * than three points remain. The fill, texture and bounds calls go through TriangulateIfNeeded,
 * which runs ClipEars once and keeps the triangles, bounds and centre until Invalidate is called.
 * A change to the contour must therefore be followed by that call. The stroke follows the contour
 * itself and does not depend on the triangles.
 */
#include "Kav_TesselatorPolygon.h"

#include "Kav_TesselatorLine.h"

namespace Kav
{

namespace
{

// Twice the area of the smallest ear accepted.
const float kMinEarArea = 1e-10f;

// Twice the signed area of abc: positive when the corners run counter-clockwise, 0 when they lie
// on a line.
float
Cross(const Vertex2& a, const Vertex2& b, const Vertex2& c)
{
	return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside or on the counter-clockwise triangle abc.
bool
InTriangle(const Vertex2& a, const Vertex2& b, const Vertex2& c, const Vertex2& p)
{
	return Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f && Cross(a, b, p) >= 0.0f;
}

// Shoelace sum over the edges: the rectangle (0, 0), (2, 0), (2, 1), (0, 1) gives 2, and the
// reverse order -2.
float
SignedArea(const Vertex2* p, int count)
{
	float sum = 0.0f;
	for (int i = 0, prev = count - 1; i < count; prev = i++)
	{
		sum += p[prev].x * p[i].y - p[i].x * p[prev].y;
	}
	return sum * 0.5f;
}

// u, v and w are places in the working list, not in the contour.
bool
IsEar(const Vertex2* p, const Array<int32_t>& indices, int u, int v, int w)
{
	const Vertex2& a = p[indices[u]];
	const Vertex2& b = p[indices[v]];
	const Vertex2& c = p[indices[w]];
	// Written as a negation so that NaN is refused along with reflex and flat corners.
	if (!(Cross(a, b, c) >= kMinEarArea))
	{
		return false;
	}
	for (int i = 0; i < indices.Length(); i++)
	{
		if (i != u && i != v && i != w && InTriangle(a, b, c, p[indices[i]]))
		{
			return false;
		}
	}
	return true;
}

// A point on top of the one before it would block every ear that touches
// it (it lies on the ear), so it is left out of the working list.
void
AppendDistinct(const Vertex2* p, Array<int32_t>& indices, int index)
{
	int count = indices.Length();
	if (count == 0 || !Tesselator::Coincide(p[indices[count - 1]], p[index]))
	{
		indices.Append(index);
	}
}

} // namespace

TesselatorPolygon::TesselatorPolygon(Kav_Allocator* allocator) :
	TesselatorShape(),
	fContour(allocator),
	fTriangles(allocator),
	fBounds(),
	fCenter(kVertex2Zero),
	fTriangulated(false),
	fFailed(false),
	fFillVertexCount(-1)
{
}

void
TesselatorPolygon::Invalidate()
{
	fTriangulated = false;
	fFailed = false;
	fFillVertexCount = -1;
}

bool
TesselatorPolygon::ClipEars()
{
	int n = fContour.Length();
	if (n < 3)
	{
		return false;
	}
	const Vertex2* p = fContour.ReadAccess();
	Array<int32_t> indices(fContour.Allocator());
	indices.Preallocate(n);
	bool counterClockwise = SignedArea(p, n) > 0.0f;
	for (int i = 0; i < n; i++)
	{
		// Clockwise contours are read backwards, so the ear test can rely on counter-clockwise
		// order.
		AppendDistinct(p, indices, counterClockwise ? i : n - 1 - i);
	}
	while (indices.Length() > 1 && Coincide(p[indices[indices.Length() - 1]], p[indices[0]]))
	{
		indices.Remove(indices.Length() - 1, 1);
	}

	int m = indices.Length();
	if (m < 3)
	{
		return false;
	}

	// Every attempt that finds no ear spends budget, so a polygon that is not
	// simple (or is degenerate) ends in failure rather than looping.
	int budget = 2 * m;
	// With m = 4 the first corner tried is (3, 0, 1).
	int v = m - 1;
	while (m > 2)
	{
		if (budget <= 0)
		{
			return false;
		}
		// v can equal m after the last entry was cut, so it wraps to 0.
		int u = v < m ? v : 0;
		v = u + 1 < m ? u + 1 : 0;
		int w = v + 1 < m ? v + 1 : 0;
		if (!IsEar(p, indices, u, v, w))
		{
			budget--;
			continue;
		}
		const Vertex2 corners[3] = { p[indices[u]], p[indices[v]], p[indices[w]] };
		for (const Vertex2& corner : corners)
		{
			fTriangles.Append(corner);
			fBounds.Union(corner);
		}
		// Only the ear's tip goes; its neighbours stay. Five points cut down to two yield 3
		// triangles, 9 vertices.
		indices.Remove(v, 1);
		m--;
		budget = 2 * m;
	}
	return true;
}

void
TesselatorPolygon::TriangulateIfNeeded()
{
	if (fTriangulated)
	{
		return;
	}
	fTriangles.Empty();
	fBounds.SetEmpty();
	fFailed = !ClipEars();
	// Set even on failure, so a bad contour is not clipped again on the next call.
	fTriangulated = true;
	if (fFailed)
	{
		fTriangles.Empty();
		fBounds.SetEmpty();
		return;
	}
	fCenter = fBounds.GetCenter();
}

void
TesselatorPolygon::GenerateFill(VertexArray& out)
{
	TriangulateIfNeeded();
	for (int i = 0; i < fTriangles.Length(); i++)
	{
		out.Append(fTriangles[i]);
	}
}

void
TesselatorPolygon::GenerateFillTexture(VertexArray& out, const Transform& textureTransform)
{
	TriangulateIfNeeded();
	// No triangles means empty bounds, whose size must not be divided by. Accepted ears have area,
	// so otherwise neither side is zero.
	if (fTriangles.Length() == 0)
	{
		return;
	}
	int start = out.Length();
	GenerateFill(out);
	MapToTextureSpace(out, start, out.Length() - start, textureTransform, 1.0f / fBounds.Width(), 1.0f / fBounds.Height());
}

Tesselator::Primitive
TesselatorPolygon::GetFillPrimitive() const
{
	return kTriangles;
}

int
TesselatorPolygon::GetFillVertexCount()
{
	if (fFillVertexCount >= 0)
	{
		return fFillVertexCount;
	}
	// Counting on a copy leaves this polygon's own triangles, bounds and centre untouched.
	TesselatorPolygon counter(fContour.Allocator());
	counter.fContour.Preallocate(fContour.Length());
	for (int i = 0; i < fContour.Length(); i++)
	{
		counter.fContour.Append(fContour[i]);
	}
	counter.TriangulateIfNeeded();
	fFillVertexCount = counter.fTriangles.Length();
	return fFillVertexCount;
}

void
TesselatorPolygon::GenerateStroke(VertexArray& out)
{
	TesselatorLine line(&fContour, TesselatorLine::kClosed);
	line.SetInnerWidth(fInnerWidth);
	line.SetOuterWidth(fOuterWidth);
	line.GenerateStroke(out);
}

void
TesselatorPolygon::GetSelfBounds(Rect& rect)
{
	TriangulateIfNeeded();
	rect = fBounds;
}

int
TesselatorPolygon::GetStrokeVertexCount()
{
	return 2 * fContour.Length() + 2;
}

Tesselator::Type
TesselatorPolygon::GetType() const
{
	return kTypePolygon;
}

} // namespace Kav
