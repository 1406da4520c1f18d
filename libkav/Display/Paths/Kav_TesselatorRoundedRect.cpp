/*
 * Builds the fill and stroke of a rectangle centred on the origin with quarter-circle corners.
 * Both make arcs around the origin in four equal blocks and then move each block out to its corner
 * centre. The generators and the vertex counts share GetClampedRadius, and a count must follow the
 * same cases and arc depth as its generator.
 */
#include "Kav_TesselatorRoundedRect.h"

namespace Kav
{

TesselatorRoundedRect::TesselatorRoundedRect(float width, float height, float radius) :
	TesselatorBox(width, height),
	fRadius(radius)
{
}

float
TesselatorRoundedRect::GetClampedRadius() const
{
	// A 100 x 40 box with radius 30 gets 20, which keeps the corner centre offsets from going
	// negative.
	float limit = fHalfWidth < fHalfHeight ? fHalfWidth : fHalfHeight;
	float radius = fRadius < limit ? fRadius : limit;
	return radius > 0.0f ? radius : 0.0f;
}

void
TesselatorRoundedRect::MoveCornerBlocks(VertexArray& out, int start, int blockSize, float cx, float cy) const
{
	const float signs[4][2] = { { 1.0f, 1.0f }, { -1.0f, 1.0f }, { -1.0f, -1.0f }, { 1.0f, -1.0f } };
	for (int block = 0; block < 4; block++)
	{
		TranslateRange(out, start + block * blockSize, blockSize, signs[block][0] * cx, signs[block][1] * cy);
	}
}

void
TesselatorRoundedRect::GenerateFill(VertexArray& out)
{
	float hw = fHalfWidth, hh = fHalfHeight;
	float r = GetClampedRadius();
	if (IsZero(r))
	{
		out.Append(Vertex2{ -hw, -hh });
		out.Append(Vertex2{ -hw, hh });
		out.Append(Vertex2{ hw, -hh });
		out.Append(Vertex2{ hw, hh });
		return;
	}

	int depth = ArcDepth(r);
	int start = out.Length();
	for (int quarter = 0; quarter < 4; quarter++)
	{
		AppendQuarterFill(out, quarter, depth);
	}
	int count = out.Length() - start;
	ScaleRange(out, start, count, r);
	float cx = hw - r, cy = hh - r;
	MoveCornerBlocks(out, start, count / 4, cx, cy);

	// Close the right band and cover the central rectangle.
	out.Append(Vertex2{ hw, cy });
	out.Append(Vertex2{ cx, cy });
	// Repeating this vertex makes triangles without area, so the strip passes from the band to the
	// central rectangle.
	out.Append(Vertex2{ cx, cy });
	out.Append(Vertex2{ -cx, cy });
	out.Append(Vertex2{ cx, -cy });
	out.Append(Vertex2{ -cx, -cy });
}

static float
HalfInverse(float halfSize)
{
	// Half width 50 gives 0.01: x from -50 to 50 becomes -0.5 to 0.5, and MapToTextureSpace adds
	// the 0.5.
	return Tesselator::IsZero(halfSize) ? 0.0f : 0.5f / halfSize;
}

void
TesselatorRoundedRect::GenerateFillTexture(VertexArray& out, const Transform& textureTransform)
{
	int start = out.Length();
	GenerateFill(out);
	int count = out.Length() - start;
	ApplyTextureScale(out, start, count);
	MapToTextureSpace(out, start, count, textureTransform, HalfInverse(fHalfWidth), HalfInverse(fHalfHeight));
}

int
TesselatorRoundedRect::GetFillVertexCount()
{
	float r = GetClampedRadius();
	if (IsZero(r))
	{
		return 4;
	}
	// At depth 2 this is 62, the 6 closing vertices included.
	return 16 * (1 << ArcDepth(r)) - 2;
}

void
TesselatorRoundedRect::GenerateStroke(VertexArray& out)
{
	float r = GetClampedRadius();
	int start = out.Length();
	AppendCircleRing(out, r, kArcRepeatQuarterEnds);
	int count = out.Length() - start;
	// The last two vertices close the ring at the first corner, so they are left out of the blocks
	// and moved separately.
	int blockSize = (count - 2) / 4;
	float cx = fHalfWidth - r, cy = fHalfHeight - r;
	MoveCornerBlocks(out, start, blockSize, cx, cy);
	TranslateRange(out, start + 4 * blockSize, 2, cx, cy);
}

void
TesselatorRoundedRect::GetSelfBounds(Rect& rect)
{
	rect.SetHalfExtents(fHalfWidth, fHalfHeight);
}

int
TesselatorRoundedRect::GetStrokeVertexCount()
{
	return 8 * (1 << ArcDepth(GetClampedRadius() + fOuterWidth)) + 10;
}

Tesselator::Type
TesselatorRoundedRect::GetType() const
{
	return kTypeRoundedRect;
}

} // namespace Kav
