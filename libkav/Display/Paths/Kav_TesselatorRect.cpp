/*
 * Builds a rectangle's fill, texture coordinates and stroke from four corners that can be moved by
 * offsets. The offsets live in an owned Distortion, created by the first non-zero one, so plain
 * rectangles go without it. GenerateFillTexture also refreshes the texture q values when offsets
 * are set, so GetTextureQ follows a change of corners only after that call. Without offsets the
 * stroke is written directly; with them the corners go through TesselatorLine.
 */
#include "Kav_TesselatorRect.h"

#include "Kav_Matrix.h"
#include "Kav_TesselatorLine.h"
#include "Kav_Transform.h"

#include <math.h>

namespace Kav
{

TesselatorRect::TesselatorRect(float width, float height) :
	TesselatorBox(width, height),
	fDistortion(nullptr)
{
}

TesselatorRect::~TesselatorRect()
{
	delete fDistortion;
}

// corner runs from 1 to 4 around the rectangle, beginning at (-hw, -hh). Corner 3 has i = 2 and so
// takes offsets 4 and 5.
Vertex2
TesselatorRect::GetCorner(int corner) const
{
	float hw = fHalfWidth, hh = fHalfHeight;
	const Vertex2 base[4] = { { -hw, -hh }, { -hw, hh }, { hw, hh }, { hw, -hh } };
	int i = corner - 1;
	if (!fDistortion)
	{
		return base[i];
	}
	return Vertex2{ base[i].x + fDistortion->fOffsets[2 * i], base[i].y + fDistortion->fOffsets[2 * i + 1] };
}

void
TesselatorRect::SetOffset(int index, float value)
{
	// A zero offset on an undistorted rectangle changes nothing.
	if (index < 0 || index >= kNumOffsets || (!fDistortion && value == 0.0f))
	{
		return;
	}
	if (!fDistortion)
	{
		fDistortion = new Distortion{ { 1.0f, 1.0f, 1.0f, 1.0f }, {}, 0 };
	}
	fDistortion->fOffsets[index] = value;
	// One mask bit per offset: index 5 is 0x20. Setting an offset back to zero clears its bit but
	// keeps the Distortion.
	uint8_t bit = static_cast<uint8_t>(1u << index);
	if (IsZero(value))
	{
		fDistortion->fOffsetMask &= static_cast<uint8_t>(~bit);
	}
	else
	{
		fDistortion->fOffsetMask |= bit;
	}
}

float
TesselatorRect::GetOffset(int index) const
{
	return (fDistortion && index >= 0 && index < kNumOffsets) ? fDistortion->fOffsets[index] : 0.0f;
}

float
TesselatorRect::GetTextureQ(int vertexIndex) const
{
	return (fDistortion && vertexIndex >= 0 && vertexIndex < 4) ? fDistortion->fTextureQ[vertexIndex] : 1.0f;
}

// A fresh outline holds exactly its four corners: the first growth of an
// array would make room for eight, and every image keeps two such arrays.
static void
ReserveQuad(TesselatorShape::VertexArray& out)
{
	if (out.Length() == 0 && out.Capacity() < 4)
	{
		out.Preallocate(4);
	}
}

void
TesselatorRect::GenerateFill(VertexArray& out)
{
	ReserveQuad(out);
	out.Append(GetCorner(1));
	out.Append(GetCorner(2));
	// Corner 4 comes before 3 so that the strip's triangles are 1-2-4 and 2-4-3, which cover the
	// quad.
	out.Append(GetCorner(4));
	out.Append(GetCorner(3));
}

void
TesselatorRect::GenerateFillTexture(VertexArray& out, const Transform& textureTransform)
{
	ReserveQuad(out);
	int start = out.Length();
	out.Append(Vertex2{ 0.0f, 0.0f });
	out.Append(Vertex2{ 0.0f, 1.0f });
	out.Append(Vertex2{ 1.0f, 0.0f });
	out.Append(Vertex2{ 1.0f, 1.0f });

	bool identity = textureTransform.IsIdentity();
	if (!identity || HasTextureScale())
	{
		Matrix m;
		m.Translate(-0.5f, -0.5f);
		if (HasTextureScale())
		{
			// A zero scale is taken as 1, as it would squash the texture to a line.
			m.Scale(IsZero(fTextureScaleX) ? 1.0f : fTextureScaleX, IsZero(fTextureScaleY) ? 1.0f : fTextureScaleY);
		}
		if (!identity)
		{
			ConcatTextureTransform(m, textureTransform);
		}
		m.Translate(0.5f, 0.5f);
		m.Apply(out.WriteAccess() + start, 4);
	}
	if (HasOffsets())
	{
		ComputeTextureQ();
	}
}

static float
Distance(const Vertex2& a, const Vertex2& b)
{
	float dx = a.x - b.x, dy = a.y - b.y;
	return sqrtf(dx * dx + dy * dy);
}

void
TesselatorRect::ComputeTextureQ()
{
	Vertex2 p1 = GetCorner(1), p2 = GetCorner(2), p3 = GetCorner(3), p4 = GetCorner(4);
	Vertex2 r = { p3.x - p1.x, p3.y - p1.y };
	Vertex2 s = { p4.x - p2.x, p4.y - p2.y };
	float denominator = r.x * s.y - r.y * s.x;
	float* q = fDistortion->fTextureQ;
	for (int i = 0; i < 4; i++)
	{
		q[i] = 1.0f;
	}
	// Parallel diagonals or a corner on the crossing: no perspective to
	// recover, so the quad keeps an affine mapping.
	if (!(fabsf(denominator) >= kEpsilon))
	{
		return;
	}
	// How far along the diagonal from p1 to p3 the other one crosses it; 0.5 for a plain
	// rectangle.
	float t = ((p2.x - p1.x) * s.y - (p2.y - p1.y) * s.x) / denominator;
	Vertex2 crossing = { p1.x + t * r.x, p1.y + t * r.y };
	float d1 = Distance(crossing, p1), d2 = Distance(crossing, p2);
	float d3 = Distance(crossing, p3), d4 = Distance(crossing, p4);
	// Negated so that a NaN distance also ends here, with q left at 1.
	if (!(d1 > kEpsilon && d2 > kEpsilon && d3 > kEpsilon && d4 > kEpsilon))
	{
		return;
	}
	// With the crossing inside the quad, this is the diagonal's length over the part beyond the
	// crossing: d1 = 2 and d3 = 4 give 1.5 at corner 1 and 3 at corner 3. The order is that of the
	// fill, so q[2] belongs to corner 4.
	q[0] = d1 / d3 + 1.0f;
	q[1] = d2 / d4 + 1.0f;
	q[2] = d4 / d2 + 1.0f;
	q[3] = d3 / d1 + 1.0f;
}

int
TesselatorRect::GetFillVertexCount()
{
	return 4;
}

void
TesselatorRect::GenerateStroke(VertexArray& out)
{
	if (HasOffsets())
	{
		VertexArray corners(out.Allocator());
		for (int corner = 1; corner <= 4; corner++)
		{
			corners.Append(GetCorner(corner));
		}
		TesselatorLine line(&corners, TesselatorLine::kClosed);
		line.SetInnerWidth(fInnerWidth);
		line.SetOuterWidth(fOuterWidth);
		line.GenerateStroke(out);
		return;
	}

	float hw = fHalfWidth, hh = fHalfHeight;
	float i = fInnerWidth, o = fOuterWidth;
	// Half extents 10 and 5 with widths of 1 give the inner corner (-9, -4) and the outer (-11,
	// -6).
	Vertex2 first = { -hw + i, -hh + i };
	Vertex2 firstOuter = { -hw - o, -hh - o };
	out.Append(first);
	out.Append(firstOuter);
	out.Append(Vertex2{ -hw + i, hh - i });
	out.Append(Vertex2{ -hw - o, hh + o });
	out.Append(Vertex2{ hw - i, hh - i });
	out.Append(Vertex2{ hw + o, hh + o });
	out.Append(Vertex2{ hw - i, -hh + i });
	out.Append(Vertex2{ hw + o, -hh - o });
	// The first pair again closes the ring: 4 corner pairs and this one make 10 vertices.
	out.Append(first);
	out.Append(firstOuter);
}

void
TesselatorRect::GetBaseBounds(Rect& rect) const
{
	rect.SetHalfExtents(fHalfWidth, fHalfHeight);
}

void
TesselatorRect::GetSelfBounds(Rect& rect)
{
	GetBaseBounds(rect);
	if (!HasOffsets())
	{
		return;
	}
	for (int corner = 1; corner <= 4; corner++)
	{
		// Joined to the plain bounds, so a corner moved inwards does not shrink the result.
		rect.Union(GetCorner(corner));
	}
}

int
TesselatorRect::GetStrokeVertexCount()
{
	return 10;
}

Tesselator::Type
TesselatorRect::GetType() const
{
	return kTypeRect;
}

} // namespace Kav
