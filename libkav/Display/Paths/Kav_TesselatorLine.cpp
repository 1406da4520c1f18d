/*
 * Turns a list of points into one triangle strip of vertex pairs, an inner and an outer vertex
 * side by side. GenerateStroke reads the borrowed points, copies them without repeats if
 * neighbours coincide, and hands over to the open or the closed path. Both set a starting
 * direction and then call Join point by point. Join compares the stored direction with the next
 * segment's, appends the corner and stores the new direction, so the joins must run in point
 * order.
 */
#include "Kav_TesselatorLine.h"

#include <math.h>

namespace Kav
{

namespace
{

// Sines of half the turn: above 87 degrees (a turn past 174) a join is
// bevelled; below 75 degrees (a turn under 150) it is mitred.
const float kBevelSine = 0.9986295f;
const float kMitreSine = 0.9659258f;

// A closed ring's first point follows its last.
bool
HasCoincidentPoints(const Vertex2* p, int count, bool closed)
{
	for (int i = 1; i < count; i++)
	{
		if (Tesselator::Coincide(p[i - 1], p[i]))
		{
			return true;
		}
	}
	return closed && count > 1 && Tesselator::Coincide(p[count - 1], p[0]);
}

// Zero-length segments have no direction and would put NaN into the strip.
void
KeepDistinctPoints(const Vertex2* p, int count, bool closed, Tesselator::VertexArray& kept)
{
	for (int i = 0; i < count; i++)
	{
		if (kept.Length() == 0 || !Tesselator::Coincide(kept[kept.Length() - 1], p[i]))
		{
			kept.Append(p[i]);
		}
	}
	// A ring given as A, B, C, A becomes A, B, C, since the closing segment is implied.
	while (closed && kept.Length() > 1 && Tesselator::Coincide(kept[kept.Length() - 1], kept[0]))
	{
		kept.Remove(kept.Length() - 1, 1);
	}
}

} // namespace

TesselatorLine::TesselatorLine(const VertexArray* points, int mode) :
	Tesselator(),
	fPoints(points),
	fMode(mode),
	fPrevDirection(kVertex2Zero),
	fPrevNormal(kVertex2Zero)
{
}

void
TesselatorLine::GenerateStroke(VertexArray& out)
{
	if (!fPoints)
	{
		return;
	}
	bool closed = (fMode == kClosed);
	const Vertex2* p = fPoints->ReadAccess();
	int count = fPoints->Length();
	if (!HasCoincidentPoints(p, count, closed))
	{
		Stroke(out, p, count, closed);
		return;
	}
	VertexArray kept(fPoints->Allocator());
	KeepDistinctPoints(p, count, closed, kept);
	Stroke(out, kept.ReadAccess(), kept.Length(), closed);
}

void
TesselatorLine::Stroke(VertexArray& out, const Vertex2* p, int count, bool closed)
{
	if (closed)
	{
		StrokeClosed(out, p, count);
		return;
	}
	StrokeOpen(out, p, count);
}

void
TesselatorLine::GetSelfBounds(Rect&)
{
}

int
TesselatorLine::GetStrokeVertexCount()
{
	return 2 * (fPoints ? fPoints->Length() : 0) + 2;
}

Tesselator::Type
TesselatorLine::GetType() const
{
	return kTypeLine;
}

void
TesselatorLine::AppendPair(VertexArray& out, const Vertex2& p, const Vertex2& n, float a, float b)
{
	out.Append(Vertex2{ p.x + a * n.x, p.y + a * n.y });
	out.Append(Vertex2{ p.x - b * n.x, p.y - b * n.y });
}

void
TesselatorLine::SetDirection(const Vertex2& d)
{
	fPrevDirection = d;
	fPrevNormal = Vertex2{ d.y, -d.x };
}

void
TesselatorLine::StrokeOpen(VertexArray& out, const Vertex2* p, int count)
{
	if (count < 2)
	{
		return;
	}
	Vertex2 d = { p[1].x - p[0].x, p[1].y - p[0].y };
	float length = sqrtf(d.x * d.x + d.y * d.y);
	if (isnan(length))
	{
		return;
	}
	SetDirection(Vertex2{ d.x / length, d.y / length });
	AppendPair(out, p[0], fPrevNormal, fInnerWidth, fOuterWidth);
	for (int j = 1; j < count - 1; j++)
	{
		Join(out, p[j], p[j + 1]);
	}
	AppendPair(out, p[count - 1], fPrevNormal, fInnerWidth, fOuterWidth);
}

void
TesselatorLine::StrokeClosed(VertexArray& out, const Vertex2* p, int count)
{
	if (count < 3)
	{
		return;
	}
	Vertex2 d = { p[count - 1].x - p[count - 2].x, p[count - 1].y - p[count - 2].y };
	float length = sqrtf(d.x * d.x + d.y * d.y);
	if (isnan(length))
	{
		return;
	}
	SetDirection(Vertex2{ d.x / length, d.y / length });
	int start = out.Length();
	// The strip starts at the last point's join, so the loop below covers the other points and the
	// final call returns to it.
	Join(out, p[count - 1], p[0]);
	for (int j = 1; j < count; j++)
	{
		Join(out, p[j - 1], p[j]);
	}
	int closing = Join(out, p[count - 1], p[0]);
	// When the final join adds nothing, as on a straight run, the strip's first pair is repeated
	// to shut the ring.
	if (closing == 0 && out.Length() - start > 1)
	{
		Vertex2 first = out[start];
		Vertex2 second = out[start + 1];
		out.Append(first);
		out.Append(second);
	}
}

int
TesselatorLine::Join(VertexArray& out, const Vertex2& p, const Vertex2& q)
{
	Vertex2 delta = { q.x - p.x, q.y - p.y };
	float e = delta.x * delta.x + delta.y * delta.y;
	float root = sqrtf(e);
	if (isnan(root))
	{
		return 0;
	}
	Vertex2 d = { delta.x / root, delta.y / root };
	Vertex2 dPrev = fPrevDirection;
	Vertex2 nPrev = fPrevNormal;
	Vertex2 nd = { d.y, -d.x };
	float k = dPrev.x * d.x + dPrev.y * d.y;
	// k is the cosine of the turn, so this is the squared sine of half of it: 0 when straight, 0.5
	// at 90 degrees, 1 at a reversal.
	float halfTurn = (1.0f - k) * 0.5f;
	// Stored before the straight-run return, so the next join starts from this segment; the old
	// direction was copied above.
	SetDirection(d);
	if (IsZero(halfTurn))
	{
		return 0;
	}

	float i = fInnerWidth, o = fOuterWidth;
	float s = sqrtf(halfTurn);
	// Near a reversal h goes to 0 and i / h would run away, so each segment gets its own square
	// end.
	if (s > kBevelSine)
	{
		AppendPair(out, p, nPrev, i, o);
		AppendPair(out, p, nd, i, o);
		return 4;
	}

	float h = sqrtf((k + 1.0f) * 0.5f);
	float cross = d.y * dPrev.x - d.x * dPrev.y;
	float w = cross <= 0.0f ? s : -s;
	// The previous normal turned by half the turn, to the side given by cross. Going from (1, 0)
	// to (0, 1) gives (0.707, -0.707), and with i = 1 the inner vertex is p + (1, -1).
	Vertex2 m = { dPrev.y * h - dPrev.x * w, -dPrev.x * h - dPrev.y * w };
	float li = i / h, lo = o / h;
	if (li * li > e || lo * lo > e)
	{
		// The next segment is shorter than the mitre.
		AppendPair(out, p, nPrev, i, o);
		AppendPair(out, p, nd, i, o);
		return 4;
	}
	if (s < kMitreSine)
	{
		AppendPair(out, p, m, li, lo);
		return 2;
	}

	// Sharp turns: mitre the concave side, bevel the convex one.
	if (cross <= 0.0f)
	{
		// The mitre point is appended twice so that the pairs keep alternating inner and outer.
		Vertex2 mitre = { p.x + li * m.x, p.y + li * m.y };
		out.Append(mitre);
		out.Append(Vertex2{ p.x - o * nPrev.x, p.y - o * nPrev.y });
		out.Append(mitre);
		out.Append(Vertex2{ p.x - o * nd.x, p.y - o * nd.y });
	}
	else
	{
		Vertex2 mitre = { p.x - lo * m.x, p.y - lo * m.y };
		out.Append(Vertex2{ p.x + i * nPrev.x, p.y + i * nPrev.y });
		out.Append(mitre);
		out.Append(Vertex2{ p.x + i * nd.x, p.y + i * nd.y });
		out.Append(mitre);
	}
	return 4;
}

} // namespace Kav
