/*
 * Keeps position, rotation and scale as separate fields and builds a matrix from them on demand.
 * The setters that change a field clear the valid flag, and GetMatrix rebuilds the cached matrix
 * only when that flag is clear. The flags share one word with the pointer to an optional, owned
 * extra matrix, so code that touches either must preserve the other.
 */
#include "Kav_Transform.h"

#include <math.h>

namespace Kav
{

Transform::Transform() :
	fMatrix(),
	fX(0.0f),
	fY(0.0f),
	fRotation(0.0f),
	fXScale(1.0f),
	fYScale(1.0f),
	fFlags(kIsValidFlag)
{
}

Transform::~Transform()
{
	DeleteExtraMatrix();
}

const Matrix*
Transform::GetExtraMatrix() const
{
	// The two low bits of fFlags hold flags and the rest is the pointer, which works only for a
	// Matrix aligned to at least 4 bytes.
	return reinterpret_cast<const Matrix*>(fFlags & ~static_cast<uintptr_t>(kFlagsMask));
}

void
Transform::DeleteExtraMatrix()
{
	delete GetExtraMatrix();
	fFlags &= kFlagsMask;
}

bool
Transform::IsIdentity() const
{
	// A stale cache answers false, even if the fields have since returned to their identity
	// values; GetMatrix has to run first.
	return IsValid() && fMatrix.IsIdentity();
}

void
Transform::Translate(float dx, float dy)
{
	fX += dx;
	fY += dy;
	Invalidate();
}

void
Transform::Rotate(float deltaDegrees)
{
	fRotation += deltaDegrees;
	Invalidate();
}

void
Transform::Scale(bool replace, float sx, float sy)
{
	if (replace)
	{
		fXScale = sx;
		fYScale = sy;
	}
	else
	{
		fXScale *= sx;
		fYScale *= sy;
	}
	Invalidate();
}

void
Transform::SetProperty(int kind, float value)
{
	float* field = NULL;
	switch (kind)
	{
		case kOriginX: field = &fX; break;
		case kOriginY: field = &fY; break;
		case kScaleX: field = &fXScale; break;
		case kScaleY: field = &fYScale; break;
		case kRotation: field = &fRotation; break;
		default: return;
	}
	bool isScale = kind == kScaleX || kind == kScaleY;
	// A scale this close to zero is dropped and the previous one stays, so the matrix does not
	// collapse.
	if (isScale && fabsf(value) < Matrix::kEpsilon)
	{
		return;
	}
	// Changes below the epsilon are not stored, which spares a rebuild of the matrix.
	if (fabsf(value - *field) < Matrix::kEpsilon)
	{
		return;
	}
	*field = value;
	Invalidate();
}

float
Transform::GetProperty(int kind) const
{
	switch (kind)
	{
		case kOriginX: return fX;
		case kOriginY: return fY;
		case kScaleX: return fXScale;
		case kScaleY: return fYScale;
		case kRotation: return fRotation;
		default: return 0.0f;
	}
}

void
Transform::SetPositionRelativeToAnchor(bool value)
{
	if (value)
	{
		fFlags |= kRelativeToAnchorFlag;
	}
	else
	{
		fFlags &= ~static_cast<uintptr_t>(kRelativeToAnchorFlag);
	}
}

void
Transform::SetExtraMatrix(Matrix* matrix)
{
	// Without this test, passing the matrix already held would delete it and then store the
	// dangling pointer.
	if (matrix == GetExtraMatrix())
	{
		return;
	}
	DeleteExtraMatrix();
	// The pointer bits are clear after DeleteExtraMatrix, so the new address can be or-ed in
	// beside the flags; null adds nothing.
	fFlags |= reinterpret_cast<uintptr_t>(matrix);
	Invalidate();
}

void
Transform::SetIdentity()
{
	fX = 0.0f;
	fY = 0.0f;
	fRotation = 0.0f;
	fXScale = 1.0f;
	fYScale = 1.0f;
	fMatrix.SetIdentity();
	DeleteExtraMatrix();
	fFlags |= kIsValidFlag;
}

// A point is moved by the anchor offset, scaled, rotated, passed through the
// extra matrix and moved to the position, in that order.
const Matrix&
Transform::GetMatrix(const Vertex2* anchorOffset)
{
	// A valid cache is returned whatever anchorOffset is, so a caller whose offset has changed
	// must call Invalidate first.
	if (IsValid())
	{
		return fMatrix;
	}
	float x = fX;
	float y = fY;
	fMatrix.SetIdentity();
	if (anchorOffset)
	{
		fMatrix.Translate(anchorOffset->x, anchorOffset->y);
	}
	fMatrix.Scale(fXScale, fYScale);
	fMatrix.Rotate(fRotation);
	const Matrix* extra = GetExtraMatrix();
	if (extra)
	{
		fMatrix.Concat(*extra);
	}
	// Takes the anchor offset back out of the position. With position (100, 50), offset (10, 5),
	// no rotation, scale 1 and no extra matrix, the point (0, 0) goes to (10, 5) and then moves by
	// (90, 45) to (100, 50).
	if (IsPositionRelativeToAnchor() && anchorOffset)
	{
		x -= anchorOffset->x;
		y -= anchorOffset->y;
	}
	fMatrix.Translate(x, y);
	fFlags |= kIsValidFlag;
	return fMatrix;
}

// Builds straight into out and leaves the cache alone; the extra matrix and the relative-to-anchor
// flag play no part here.
void
Transform::GetMatrixAboutPivot(const Vertex2* pivot, Matrix& out) const
{
	out.SetIdentity();
	if (pivot)
	{
		out.Translate(fX + pivot->x, fY + pivot->y);
	}
	else
	{
		out.Translate(fX, fY);
	}
	out.Rotate(fRotation);
	out.Scale(fXScale, fYScale);
	if (pivot)
	{
		out.Translate(-pivot->x, -pivot->y);
	}
}

} // namespace Kav
