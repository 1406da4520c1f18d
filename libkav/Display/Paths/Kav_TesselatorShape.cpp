/*
 * Gives shapes their defaults, a triangle strip without indices and a fixed size, and turns copies
 * of fill vertices into texture coordinates. A shape applies the paint's texture scale first,
 * while the points are still centred on the origin, and then maps them to texture space.
 */
#include "Kav_TesselatorShape.h"

#include "Kav_Matrix.h"
#include "Kav_Transform.h"

namespace Kav
{

TesselatorShape::TesselatorShape() :
	Tesselator(),
	fTextureScaleX(0.0f),
	fTextureScaleY(0.0f)
{
}

void
TesselatorShape::GenerateFillIndices(IndexArray&)
{
}

Tesselator::Primitive
TesselatorShape::GetFillPrimitive() const
{
	return kTriangleStrip;
}

bool
TesselatorShape::SetSelfBounds(float, float)
{
	return false;
}

void
TesselatorShape::SetTextureScale(float sx, float sy)
{
	fTextureScaleX = sx;
	fTextureScaleY = sy;
}

bool
TesselatorShape::HasTextureScale() const
{
	return !IsZero(fTextureScaleX) || !IsZero(fTextureScaleY);
}

void
TesselatorShape::ApplyTextureScale(VertexArray& out, int start, int count) const
{
	if (!HasTextureScale())
	{
		return;
	}
	// One factor may be unset: (2, 0) scales by (2, 1) instead of flattening y.
	float sx = IsZero(fTextureScaleX) ? 1.0f : fTextureScaleX;
	float sy = IsZero(fTextureScaleY) ? 1.0f : fTextureScaleY;
	Kav_ScaleVertices(out.WriteAccess() + start, count, sx, sy);
}

void
TesselatorShape::MapToTextureSpace(VertexArray& out, int start, int count, const Transform& t, float sx, float sy)
{
	Vertex2* v = out.WriteAccess() + start;
	if (t.IsIdentity())
	{
		Kav_ScaleAndTranslateVertices(v, count, sx, sy, 0.5f, 0.5f);
		return;
	}
	// The half is added last, so scale and rotation act about the texture's centre.
	Matrix m;
	m.Scale(t.GetXScale() * sx, t.GetYScale() * sy);
	m.Rotate(-t.GetRotation());
	m.Translate(t.GetX() + 0.5f, t.GetY() + 0.5f);
	m.Apply(v, count);
}

void
TesselatorShape::ConcatTextureTransform(Matrix& m, const Transform& t)
{
	m.Scale(t.GetXScale(), t.GetYScale());
	m.Rotate(-t.GetRotation());
	m.Translate(t.GetX(), t.GetY());
}

} // namespace Kav
