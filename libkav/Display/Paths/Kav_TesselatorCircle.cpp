/*
 * Sizes a circle's strips by its radius: the fill is built at unit size and scaled, while the ring
 * helper takes the radius itself.
 */
#include "Kav_TesselatorCircle.h"

namespace Kav
{

TesselatorCircle::TesselatorCircle(float radius) :
	TesselatorShape(),
	fRadius(radius)
{
}

void
TesselatorCircle::GenerateFill(VertexArray& out)
{
	int start = out.Length();
	AppendCircleFill(out, ArcDepth(fRadius));
	// Only the vertices appended here are scaled, not those already in the array.
	ScaleRange(out, start, out.Length() - start, fRadius);
}

void
TesselatorCircle::GenerateFillTexture(VertexArray& out, const Transform& textureTransform)
{
	int start = out.Length();
	AppendCircleFill(out, ArcDepth(fRadius));
	int count = out.Length() - start;
	ApplyTextureScale(out, start, count);
	MapToTextureSpace(out, start, count, textureTransform, 0.5f, 0.5f);
}

int
TesselatorCircle::GetFillVertexCount()
{
	// Depth 3 gives 16 * 8 - 14 = 114 vertices.
	return 16 * (1 << ArcDepth(fRadius)) - 14;
}

void
TesselatorCircle::GenerateStroke(VertexArray& out)
{
	AppendCircleRing(out, fRadius, 0);
}

void
TesselatorCircle::GetSelfBounds(Rect& rect)
{
	rect = Rect(-fRadius, -fRadius, fRadius, fRadius);
}

int
TesselatorCircle::GetStrokeVertexCount()
{
	// The depth is taken at the outer rim; depth 3 gives 8 * 8 + 2 = 66.
	return 8 * (1 << ArcDepth(fRadius + fOuterWidth)) + 2;
}

Tesselator::Type
TesselatorCircle::GetType() const
{
	return kTypeCircle;
}

} // namespace Kav
