/*
 * Tests a closed outline and cuts it into convex pieces. CalcShapes works through a queue: a
 * polygon without a concave corner goes to the result, another is handed to Split and its two
 * pieces join the back of the queue. Validate and Split share the same tolerant line tests, while
 * Det decides both winding and concavity, so the sign of Det ties the whole class to one winding
 * direction.
 */
#include "Kav_ConvexSplitter.h"

#include "Kav_Log.h"

#include <math.h>

#include <deque>

namespace Kav
{

const float ConvexSplitter::kTolerance = 0.1f;

// Double counterpart of kTolerance for IsBetween; the two have to change together.
static const double kToleranceD = 0.1;

// Twice the signed area of the triangle u, v, w. For (0,0), (1,0), (1,1) it is 1; with w at (1,-1)
// it is -1, a turn the other way.
float
ConvexSplitter::Det(const Vertex2& u, const Vertex2& v, const Vertex2& w)
{
	return u.x * v.y + v.x * w.y + w.x * u.y - u.y * v.x - v.y * w.x - w.y * u.x;
}

bool
ConvexSplitter::PointsMatch(const Vertex2& a, const Vertex2& b)
{
	return fabsf(a.x - b.x) < kTolerance && fabsf(a.y - b.y) < kTolerance;
}

bool
ConvexSplitter::IsOnLine(const Vertex2& p, const Vertex2& a, const Vertex2& b)
{
	// Dividing by a tiny x extent would blow up, so y is interpolated only for wider segments.
	// From (0,0) to (10,5), p.x = 4 gives y = 2, and a point at y 2.05 still counts as on the
	// line.
	if (fabsf(b.x - a.x) > kTolerance)
	{
		float y = (p.x - a.x) * (b.y - a.y) / (b.x - a.x) + a.y;
		return fabsf(p.y - y) < kTolerance;
	}
	// A nearly vertical segment.
	return fabsf(p.x - a.x) < kTolerance;
}

static bool
IsBetween(float p, float a, float b)
{
	// Two cases because a may be the larger or the smaller end.
	return (a + kToleranceD >= p && p >= b - kToleranceD) || (a - kToleranceD <= p && p <= b + kToleranceD);
}

bool
ConvexSplitter::IsOnSegment(const Vertex2& p, const Vertex2& a, const Vertex2& b)
{
	return IsBetween(p.x, a.x, b.x) && IsBetween(p.y, a.y, b.y) && IsOnLine(p, a, b);
}

bool
ConvexSplitter::IntersectLines(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out)
{
	float den = (b.y - a.y) * (f.x - e.x) - (b.x - a.x) * (f.y - e.y);
	if (den == 0.0f)
	{
		return false;
	}
	// t is not limited to the segment a-b. From (0,0) to (2,0) against (5,-1) to (5,3), den is -8
	// and t is 2.5, giving (5,0): HitRay accepts that, HitSegment does not.
	float t = ((e.y - a.y) * (f.x - e.x) - (e.x - a.x) * (f.y - e.y)) / den;
	out.x = a.x + t * (b.x - a.x);
	out.y = a.y + t * (b.y - a.y);
	return true;
}

bool
ConvexSplitter::HitSegment(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out)
{
	Vertex2 p;
	if (!IntersectLines(a, b, e, f, p) || !IsOnSegment(p, a, b) || !IsOnSegment(p, e, f))
	{
		return false;
	}
	out = p;
	return true;
}

bool
ConvexSplitter::HitRay(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out)
{
	Vertex2 p;
	// Asking for b to lie between a and the crossing rejects crossings behind the ray or short of
	// b.
	if (!IntersectLines(a, b, e, f, p) || !IsOnSegment(b, a, p) || !IsOnSegment(p, e, f))
	{
		return false;
	}
	out = p;
	return true;
}

int
ConvexSplitter::Validate(const Polygon& p)
{
	int n = (int)p.size();
	bool crossing = false;
	bool unsupported = false;
	for (int i = 0; i < n; i++)
	{
		int i2 = (i + 1) % n;
		int i3 = (i + n - 1) % n;
		bool supported = false;
		for (int j = 0; j < n; j++)
		{
			if (j == i || j == i2)
			{
				continue;
			}
			// Every edge needs at least one other point on its positive side; a square listed in
			// the opposite direction has none and reports kWrongWinding.
			if (!supported && Det(p[i], p[i2], p[j]) > 0.0f)
			{
				supported = true;
			}
			Vertex2 hit;
			// The edges before and after this one share an end point with it and would always
			// count as a crossing, so i3 and i2 are left out.
			if (j != i3 && !crossing && HitSegment(p[i], p[i2], p[j], p[(j + 1) % n], hit))
			{
				crossing = true;
			}
		}
		if (!supported)
		{
			unsupported = true;
		}
	}
	return (crossing ? kCrossing : 0) | (unsupported ? kWrongWinding : 0);
}

// Cuts p at its concave corner p[i1 + 1] into two polygons appended to out;
// false, with nothing appended, when the extension of the edge hits no other
// edge (an outline that passed Validate does not get here).
bool
ConvexSplitter::Split(const Polygon& p, int i1, std::vector<Polygon>& out)
{
	int n = (int)p.size();
	int i2 = (i1 + 1) % n;
	Vertex2 hit = { 0.0f, 0.0f };
	int h = -1;
	float best = -1.0f;
	for (int j = 0; j < n; j++)
	{
		if (j == i1 || j == i2)
		{
			continue;
		}
		Vertex2 x;
		if (!HitRay(p[i1], p[i2], p[j], p[(j + 1) % n], x))
		{
			continue;
		}
		float dx = x.x - p[i2].x;
		float dy = x.y - p[i2].y;
		float d = dx * dx + dy * dy;
		if (best < 0.0f || d < best)
		{
			best = d;
			hit = x;
			h = j;
		}
	}
	if (h < 0)
	{
		return false;
	}
	// The cut runs from the corner to hit, on the edge from p[h] to p[k]. For (0,0), (20,0),
	// (20,10), (10,10), (10,20), (0,20) with i1 = 2, hit is (0,10), h is 5 and k is 0. The pieces
	// are (0,0), (20,0), (20,10), (0,10) and (0,10), (10,10), (10,20), (0,20).
	int k = (h + 1) % n;

	Polygon a;
	if (!PointsMatch(hit, p[k]))
	{
		a.push_back(hit);
	}
	int walked = 0;
	for (int index = i1; index != k && walked < kMaxWalk; index = (index + n - 1) % n, walked++)
	{
		a.push_back(p[index]);
	}
	if (walked > 0 && walked < kMaxWalk && !IsOnSegment(p[k], a.back(), p[i1]))
	{
		a.push_back(p[k]);
	}
	// The first piece was gathered walking backwards; reversing it restores the winding that Det
	// relies on in the next round.
	Polygon reversed(a.rbegin(), a.rend());

	Polygon b;
	if (!PointsMatch(hit, p[h]))
	{
		b.push_back(hit);
	}
	walked = 0;
	if (i2 != h)
	{
		for (int index = i2; index != h && walked < kMaxWalk; index = (index + 1) % n, walked++)
		{
			b.push_back(p[index]);
		}
	}
	if (walked < kMaxWalk && !b.empty() && !IsOnSegment(p[h], b.back(), p[i2]))
	{
		b.push_back(p[h]);
	}
	else if (b.empty())
	{
		b.push_back(p[h]);
	}

	out.push_back(reversed);
	out.push_back(b);
	return true;
}

void
ConvexSplitter::CalcShapes(const Polygon& points, std::vector<Polygon>& result)
{
	std::deque<Polygon> queue;
	queue.push_back(points);
	// A split that keeps giving back as many polygons as it takes would never
	// end: the number of splits is bounded as well.
	int splits = 0;
	while (!queue.empty())
	{
		if ((int)queue.size() > kMaxQueue || splits > kMaxQueue * kMaxWalk)
		{
			Kav_Log("WARNING: The generation of the physics body for this outline had to be cut short. Please provide a simpler input.\n");
			return;
		}
		const Polygon& p = queue.front();
		int n = (int)p.size();
		int concave = -1;
		for (int i = 0; i < n && concave < 0; i++)
		{
			if (Det(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0.0f)
			{
				concave = i;
			}
		}
		if (concave < 0)
		{
			result.push_back(p);
			queue.pop_front();
			continue;
		}
		splits++;
		std::vector<Polygon> pieces;
		if (!Split(p, concave, pieces))
		{
			// Nothing to cut along: the piece goes as it is, and the polygon
			// builder makes its hull.
			result.push_back(p);
		}
		// p refers to the front of the queue, so popping has to wait until Split and the copy into
		// result are done.
		queue.pop_front();
		for (Polygon& piece : pieces)
		{
			queue.push_back(std::move(piece));
		}
	}
}

} // namespace Kav
