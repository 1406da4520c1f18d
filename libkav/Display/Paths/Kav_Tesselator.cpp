/*
 * Builds circles, arcs and rings by halving quarter circles, and holds the stroke widths and
 * texture coordinates that strokes use. The recursion splits the arc between two unit vectors
 * until it reaches fDepth, which the entry methods set beforehand and reset to 0 afterwards. Fills
 * pair each rim point with the centre to form a strip. Outlines emit the rim points alone, scaled
 * by a radius, or doubled and unscaled for a ring, which then scales each pair to its inner and
 * outer edge.
 */
#include "Kav_Tesselator.h"

#include <math.h>

namespace Kav
{

const float Tesselator::kEpsilon = 1.1920929e-7f;

namespace
{

// 2 cos(45 degrees / 2^k): dividing the sum of two unit vectors 90 / 2^k
// degrees apart by it gives their midpoint on the unit circle.
const float kArcDivisors[] = {
	1.4142135f,
	1.8477590f,
	1.9615705f,
	1.9903694f,
	1.9975909f,
	1.9993976f,
	1.9998494f,
	1.9999623f,
};

// Quarter end points; with y pointing down the circle runs clockwise.
const Vertex2 kQuarterEnds[] = {
	{ 1.0f, 0.0f },
	{ 0.0f, 1.0f },
	{ -1.0f, 0.0f },
	{ 0.0f, -1.0f },
	{ 1.0f, 0.0f },
};

// Equals the number of entries in kArcDivisors, which the recursion level indexes; a greater depth
// would read past the table.
const int kMaxArcDepth = 8;

Vertex2
ArcMidpoint(const Vertex2& p, const Vertex2& q, int level)
{
	// At level 0, (1, 0) and (0, 1) add up to (1, 1), and dividing by 1.4142135 gives about
	// (0.707, 0.707). The level must match the angle between the points, or the result leaves the
	// unit circle.
	float divisor = kArcDivisors[level];
	return Vertex2{ (p.x + q.x) / divisor, (p.y + q.y) / divisor };
}

void
AppendWithCentre(Tesselator::VertexArray& out, const Vertex2& p)
{
	out.Append(p);
	out.Append(kVertex2Zero);
}

bool
IsAcceptedWidth(float width)
{
	// Accepts positive widths and those within epsilon of zero. Other negative widths and NaN
	// fail, and the setters then keep the old value.
	return width > 0.0f || fabsf(width) < Tesselator::kEpsilon;
}

} // namespace

Tesselator::Tesselator() :
	fDepth(0),
	fInnerWidth(0.0f),
	fOuterWidth(0.0f)
{
}

Tesselator::~Tesselator()
{
}

bool
Tesselator::IsZero(float value)
{
	return fabsf(value) < kEpsilon;
}

bool
Tesselator::Coincide(const Vertex2& a, const Vertex2& b)
{
	return IsZero(a.x - b.x) && IsZero(a.y - b.y);
}

void
Tesselator::GenerateStrokeTexture(VertexArray& out, int vertexCount)
{
	// Works in pairs, one coordinate for each edge of the strip; an odd last vertex gets none.
	for (int i = 0; i + 1 < vertexCount; i += 2)
	{
		out.Append(Vertex2{ 0.5f, 1.0f });
		out.Append(Vertex2{ 0.5f, 0.0f });
	}
}

void
Tesselator::GenerateOpenStrokeTexture(VertexArray& out, int vertexCount)
{
	int pairs = vertexCount / 2;
	if (pairs < 1)
	{
		return;
	}
	out.Append(Vertex2{ 0.0f, 1.0f });
	out.Append(Vertex2{ 0.0f, 0.0f });
	// The first and last pairs take the ends of the texture and those between take its middle:
	// four pairs get u values 0, 0.5, 0.5 and 1. A single pair gets only the start.
	for (int i = 2; i < pairs; i++)
	{
		out.Append(Vertex2{ 0.5f, 1.0f });
		out.Append(Vertex2{ 0.5f, 0.0f });
	}
	if (pairs >= 2)
	{
		out.Append(Vertex2{ 1.0f, 1.0f });
		out.Append(Vertex2{ 1.0f, 0.0f });
	}
}

void
Tesselator::SetInnerWidth(float width)
{
	if (IsAcceptedWidth(width))
	{
		fInnerWidth = width;
	}
}

void
Tesselator::SetOuterWidth(float width)
{
	if (IsAcceptedWidth(width))
	{
		fOuterWidth = width;
	}
}

void
Tesselator::SetStrokeWidth(float width)
{
	float half = width * 0.5f;
	if (IsAcceptedWidth(half))
	{
		fInnerWidth = half;
		fOuterWidth = half;
	}
}

int
Tesselator::ArcDepth(float radius)
{
	// NaN and radii below 1 count as 0; the cast stays within range.
	uint32_t n = 0;
	if (radius >= 2147483648.0f)
	{
		n = 0x80000000u;
	}
	else if (radius >= 1.0f)
	{
		n = static_cast<uint32_t>(radius);
	}
	int bits = 0;
	for (; n != 0; n >>= 1)
	{
		bits++;
	}
	// The bit count less one is the whole part of log2, lowered by one above 7. Radius 7 gives 2,
	// radius 8 gives 3 - 1 = 2 and radius 100 gives 6 - 1 = 5.
	int depth = bits - 1;
	if (radius > 7.0f)
	{
		depth--;
	}
	if (depth < 2)
	{
		return 1;
	}
	return depth > kMaxArcDepth ? kMaxArcDepth : depth;
}

void
Tesselator::ArcFillStrip(VertexArray& out, const Vertex2& p, const Vertex2& q, int level)
{
	Vertex2 m = ArcMidpoint(p, q, level);
	if (level + 1 < fDepth)
	{
		ArcFillStrip(out, p, m, level + 1);
		// The call for the first half already ended with m, so m appears twice and adds triangles
		// without area to the strip. At depth 2 a quarter yields 6 points, or 12 vertices, besides
		// its start, which the caller appends.
		AppendWithCentre(out, m);
		ArcFillStrip(out, m, q, level + 1);
	}
	else
	{
		AppendWithCentre(out, m);
	}
	AppendWithCentre(out, q);
}

void
Tesselator::AppendCircleFill(VertexArray& out, int depth)
{
	fDepth = depth;
	AppendWithCentre(out, kQuarterEnds[0]);
	for (int quarter = 0; quarter < 4; quarter++)
	{
		ArcFillStrip(out, kQuarterEnds[quarter], kQuarterEnds[quarter + 1], 0);
	}
	fDepth = 0;
}

void
Tesselator::AppendQuarterFill(VertexArray& out, int quarter, int depth)
{
	fDepth = depth;
	AppendWithCentre(out, kQuarterEnds[quarter]);
	ArcFillStrip(out, kQuarterEnds[quarter], kQuarterEnds[quarter + 1], 0);
	fDepth = 0;
}

void
Tesselator::AppendOutlinePoint(VertexArray& out, const Vertex2& p, int flags, float radius)
{
	Vertex2 point = p;
	if (!(flags & kArcUnscaled))
	{
		point.x *= radius;
		point.y *= radius;
	}
	out.Append(point);
	if (flags & kArcDoubled)
	{
		out.Append(point);
	}
}

void
Tesselator::ArcOutlineQuarter(VertexArray& out, const Vertex2& p, const Vertex2& q, int level, int flags, float radius)
{
	Vertex2 m = ArcMidpoint(p, q, level);
	if (level + 1 < fDepth)
	{
		ArcOutlineQuarter(out, p, m, level + 1, flags, radius);
		ArcOutlineQuarter(out, m, q, level + 1, flags, radius);
		return;
	}
	// The end q is left out because the next piece starts with it; ArcOutline adds the very last
	// point.
	AppendOutlinePoint(out, p, flags, radius);
	AppendOutlinePoint(out, m, flags, radius);
}

void
Tesselator::ArcOutline(VertexArray& out, int flags, float radius)
{
	fDepth = ArcDepth(radius);
	for (int quarter = 0; quarter < 4; quarter++)
	{
		// Each later quarter starts with the same point, so this one doubles it. At depth 2 the
		// outline has 17 points without the flag and 21 with it.
		if ((flags & kArcRepeatQuarterEnds) && quarter > 0)
		{
			AppendOutlinePoint(out, kQuarterEnds[quarter], flags, radius);
		}
		ArcOutlineQuarter(out, kQuarterEnds[quarter], kQuarterEnds[quarter + 1], 0, flags, radius);
	}
	if (flags & kArcRepeatQuarterEnds)
	{
		AppendOutlinePoint(out, kQuarterEnds[4], flags, radius);
	}
	AppendOutlinePoint(out, kQuarterEnds[4], flags, radius);
	fDepth = 0;
}

void
Tesselator::AppendCircleRing(VertexArray& out, float radius, int flags)
{
	float outer = radius + fOuterWidth;
	float inner = radius - fInnerWidth;
	// A stroke wider than the radius closes the hole: radius 5 with inner width 8 gives 0, not -3.
	// The negated test also turns NaN into 0.
	if (!(inner > 0.0f))
	{
		inner = 0.0f;
	}
	int start = out.Length();
	// Both edges share the same unit points, with the detail taken from the outer radius. Of each
	// doubled pair, the first becomes the inner point and the second the outer.
	ArcOutline(out, flags | kArcUnscaled | kArcDoubled, outer);
	Vertex2* v = out.WriteAccess();
	for (int i = start; i + 1 < out.Length(); i += 2)
	{
		v[i].x *= inner;
		v[i].y *= inner;
		v[i + 1].x *= outer;
		v[i + 1].y *= outer;
	}
}

void
Tesselator::TranslateRange(VertexArray& out, int start, int count, float dx, float dy)
{
	if (IsZero(dx) && IsZero(dy))
	{
		return;
	}
	// The caller must keep start and count within the array.
	Kav_TranslateVertices(out.WriteAccess() + start, count, dx, dy);
}

void
Tesselator::ScaleRange(VertexArray& out, int start, int count, float scale)
{
	Kav_ScaleVertices(out.WriteAccess() + start, count, scale, scale);
}

} // namespace Kav
