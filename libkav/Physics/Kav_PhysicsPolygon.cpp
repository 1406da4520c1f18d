#include "Kav_PhysicsPolygon.h"

#include <box2d/box2d.h>

#include <math.h>

namespace Kav
{

static int
Weld(const b2Vec2* points, int count, b2Vec2* out)
{
	const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
	int n = 0;
	for (int i = 0; i < count && i < b2_maxPolygonVertices; i++)
	{
		const b2Vec2& v = points[i];
		bool unique = true;
		for (int j = 0; j < n && unique; j++)
		{
			unique = b2DistanceSquared(v, out[j]) >= weld;
		}
		if (unique)
		{
			out[n++] = v;
		}
	}
	return n;
}

// Gift wrapping from the right-most point, as the engine's builder does, so
// that both see the same hull.
static int
GiftWrap(const b2Vec2* ps, int n, b2Vec2* hull)
{
	int i0 = 0;
	float x0 = ps[0].x;
	for (int i = 1; i < n; i++)
	{
		float x = ps[i].x;
		if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
		{
			i0 = i;
			x0 = x;
		}
	}
	int indices[b2_maxPolygonVertices];
	int m = 0;
	int ih = i0;
	for (;;)
	{
		if (m >= b2_maxPolygonVertices)
		{
			return 0;
		}
		indices[m] = ih;
		int ie = 0;
		for (int j = 1; j < n; j++)
		{
			if (ie == ih)
			{
				ie = j;
				continue;
			}
			b2Vec2 r = ps[ie] - ps[indices[m]];
			b2Vec2 v = ps[j] - ps[indices[m]];
			float c = b2Cross(r, v);
			if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
			{
				ie = j;
			}
		}
		m++;
		ih = ie;
		if (ie == i0)
		{
			break;
		}
	}
	for (int i = 0; i < m; i++)
	{
		hull[i] = ps[indices[i]];
	}
	return m;
}

// The area the engine computes for its centroid and mass, with triangles
// fanned from the first vertex.
static float
Area(const b2Vec2* vs, int count)
{
	float area = 0.0f;
	b2Vec2 s = vs[0];
	for (int i = 0; i < count; i++)
	{
		b2Vec2 p1 = vs[0] - s;
		b2Vec2 p2 = vs[i] - s;
		b2Vec2 p3 = i + 1 < count ? vs[i + 1] - s : vs[0] - s;
		area += 0.5f * b2Cross(p2 - p1, p3 - p1);
	}
	return area;
}

int
PhysicsPolygon::Hull(const b2Vec2* points, int count, b2Vec2* hull)
{
	if (count < 3)
	{
		return 0;
	}
	for (int i = 0; i < count && i < b2_maxPolygonVertices; i++)
	{
		if (!isfinite(points[i].x) || !isfinite(points[i].y))
		{
			return 0;
		}
	}
	b2Vec2 welded[b2_maxPolygonVertices];
	int n = Weld(points, count, welded);
	if (n < 3)
	{
		return 0;
	}
	int m = GiftWrap(welded, n, hull);
	if (m < 3)
	{
		return 0;
	}
	for (int i = 0; i < m; i++)
	{
		b2Vec2 edge = hull[(i + 1) % m] - hull[i];
		if (edge.LengthSquared() <= b2_epsilon * b2_epsilon)
		{
			return 0;
		}
	}
	float area = Area(hull, m);
	if (!(area > b2_epsilon) || !isfinite(area))
	{
		return 0;
	}
	return m;
}

bool
PhysicsPolygon::Set(const b2Vec2* points, int count, b2PolygonShape& out)
{
	b2Vec2 hull[b2_maxPolygonVertices];
	int m = Hull(points, count, hull);
	if (m < 3)
	{
		return false;
	}
	// The hull comes back as it is: the engine's own wrap of it is the same.
	out.Set(hull, m);
	return true;
}

} // namespace Kav
