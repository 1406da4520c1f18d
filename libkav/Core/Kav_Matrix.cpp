/*
 * Keeps 2D affine transforms as two rows of three, so that x becomes a * x + b * y + tx and y
 * becomes c * x + d * y + ty. The identity set by SetIdentity is stored as a marker, not as ones
 * and zeros, so methods either return early for it or call MakeExplicit before doing arithmetic.
 * Translate, Scale, Rotate and Concat act after the transform already held, Prepend before it.
 */
#include "Kav_Matrix.h"

#include <math.h>
#include <string.h>

namespace Kav
{

const float Matrix::kEpsilon = 1.1920929e-7f;

// Infinity compares equal to itself, which NaN would not, so one comparison recognises the
// identity.
static const float kIdentityMarker = INFINITY;

Matrix::Matrix(float a, float b, float tx, float c, float d, float ty)
{
	fElements[kA] = a;
	fElements[kB] = b;
	fElements[kTx] = tx;
	fElements[kC] = c;
	fElements[kD] = d;
	fElements[kTy] = ty;
}

Matrix::Matrix(const Matrix& rhs)
{
	memcpy(fElements, rhs.fElements, sizeof(fElements));
}

Matrix&
Matrix::operator=(const Matrix& rhs)
{
	if (this != &rhs)
	{
		memcpy(fElements, rhs.fElements, sizeof(fElements));
	}
	return *this;
}

void
Matrix::SetIdentity()
{
	// kD is 0 here, not 1: the raw elements are no usable matrix until MakeExplicit has run.
	fElements[kA] = kIdentityMarker;
	fElements[kB] = 0.0f;
	fElements[kTx] = 0.0f;
	fElements[kC] = 0.0f;
	fElements[kD] = 0.0f;
	fElements[kTy] = 0.0f;
}

bool
Matrix::IsIdentity() const
{
	// Recognises only the marker; a matrix holding explicit ones and zeros gives false.
	return fElements[kA] == kIdentityMarker;
}

void
Matrix::MakeExplicit()
{
	if (IsIdentity())
	{
		fElements[kA] = 1.0f;
		fElements[kB] = 0.0f;
		fElements[kTx] = 0.0f;
		fElements[kC] = 0.0f;
		fElements[kD] = 1.0f;
		fElements[kTy] = 0.0f;
	}
}

void
Matrix::Translate(float dx, float dy)
{
	// Returning before MakeExplicit keeps a marked identity marked, so later calls still take
	// their short paths.
	if (dx == 0.0f && dy == 0.0f)
	{
		return;
	}
	MakeExplicit();
	fElements[kTx] += dx;
	fElements[kTy] += dy;
}

void
Matrix::Scale(float sx, float sy)
{
	if (sx == 1.0f && sy == 1.0f)
	{
		return;
	}
	MakeExplicit();
	if (sx != 1.0f)
	{
		fElements[kA] *= sx;
		fElements[kB] *= sx;
		// The translation is scaled too, because the scale acts after it: a tx of 10 scaled by 2
		// becomes 20.
		fElements[kTx] *= sx;
	}
	if (sy != 1.0f)
	{
		fElements[kC] *= sy;
		fElements[kD] *= sy;
		fElements[kTy] *= sy;
	}
}

// Right angles use exact values so quarter turns give exact 0 and 1.
static void
CosSin(float degrees, float& cosine, float& sine)
{
	// Brings the angle into one turn, so that -90 becomes 270 and 450 becomes 90.
	float r = static_cast<float>(degrees - floor(degrees / 360.0) * 360.0);
	const float eps = Matrix::kEpsilon;
	// Floats near 90, 180 and 270 lie further apart than eps, so those tests match only the exact
	// angle; around 0 there is a real tolerance.
	if (fabsf(r) < eps)
	{
		cosine = 1.0f;
		sine = 0.0f;
	}
	else if (fabsf(r - 180.0f) < eps)
	{
		cosine = -1.0f;
		sine = 0.0f;
	}
	else if (fabsf(r - 90.0f) < eps)
	{
		cosine = 0.0f;
		sine = 1.0f;
	}
	else if (fabsf(r - 270.0f) < eps)
	{
		cosine = 0.0f;
		sine = -1.0f;
	}
	else
	{
		float radians = r * 0.017453292f;
		cosine = cosf(radians);
		sine = sinf(radians);
	}
}

void
Matrix::Rotate(float degrees)
{
	if (degrees == 0.0f)
	{
		return;
	}
	float cosine, sine;
	CosSin(degrees, cosine, sine);
	if (IsIdentity())
	{
		*this = Matrix(cosine, -sine, 0.0f, sine, cosine, 0.0f);
		return;
	}
	float* m = fElements;
	// Both new rows mix both old rows, so the old values are read before any is overwritten.
	float a = m[kA], b = m[kB], tx = m[kTx];
	float c = m[kC], d = m[kD], ty = m[kTy];
	// Positive degrees turn the x axis towards the y axis: at 90 the point (1, 0) goes to (0, 1).
	m[kA] = cosine * a - sine * c;
	m[kB] = cosine * b - sine * d;
	m[kTx] = cosine * tx - sine * ty;
	m[kC] = sine * a + cosine * c;
	m[kD] = sine * b + cosine * d;
	m[kTy] = sine * tx + cosine * ty;
}

// result = second applied after first.
static Matrix
Multiply(const float* second, const float* first)
{
	// Works on raw elements, so neither side may be a marked identity: infinity times 0 would give
	// NaN. With a move by 10 first and a scale by 2 second, tx is 2 * 10 = 20.
	return Matrix(
		second[Matrix::kA] * first[Matrix::kA] + second[Matrix::kB] * first[Matrix::kC],
		second[Matrix::kA] * first[Matrix::kB] + second[Matrix::kB] * first[Matrix::kD],
		second[Matrix::kA] * first[Matrix::kTx] + second[Matrix::kB] * first[Matrix::kTy] + second[Matrix::kTx],
		second[Matrix::kC] * first[Matrix::kA] + second[Matrix::kD] * first[Matrix::kC],
		second[Matrix::kC] * first[Matrix::kB] + second[Matrix::kD] * first[Matrix::kD],
		second[Matrix::kC] * first[Matrix::kTx] + second[Matrix::kD] * first[Matrix::kTy] + second[Matrix::kTy]);
}

// Applies other after this transform. The product is built in a temporary, so other may be this
// matrix.
void
Matrix::Concat(const Matrix& other)
{
	if (other.IsIdentity())
	{
		return;
	}
	if (IsIdentity())
	{
		*this = other;
		return;
	}
	*this = Multiply(other.fElements, fElements);
}

// Applies other before this transform: points pass through other first.
void
Matrix::Prepend(const Matrix& other)
{
	if (other.IsIdentity())
	{
		return;
	}
	if (IsIdentity())
	{
		*this = other;
		return;
	}
	*this = Multiply(fElements, other.fElements);
}

// Reports no failure: a matrix that cannot be inverted gives all zeros, which sends every point to
// (0, 0). out may be this matrix, as the result is complete before it is assigned.
void
Matrix::Invert(Matrix& out) const
{
	if (IsIdentity())
	{
		out.SetIdentity();
		return;
	}
	const float* m = fElements;
	float a = m[kA], b = m[kB], tx = m[kTx];
	float c = m[kC], d = m[kD], ty = m[kTy];
	if (b != 0.0f || c != 0.0f)
	{
		float det = a * d - b * c;
		// The limit applies to the determinant, so a rotated scale of 0.0001 (determinant 1e-8)
		// counts as singular, while the unrotated branch below refuses only an exact 0.
		if (fabsf(det) < kEpsilon)
		{
			out = Matrix(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
			return;
		}
		float i = 1.0f / det;
		out = Matrix(d * i, -b * i, (b * ty - d * tx) * i, -c * i, a * i, (c * tx - a * ty) * i);
		return;
	}
	if (a != 0.0f && d != 0.0f)
	{
		// With a = 2 and tx = 10 this gives 0.5 and -5, which takes 12 back to 1.
		out = Matrix(1.0f / a, 0.0f, -tx / a, 0.0f, 1.0f / d, -ty / d);
		return;
	}
	out = Matrix(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

void
Matrix::Apply(Vertex2& point) const
{
	if (IsIdentity())
	{
		return;
	}
	const float* m = fElements;
	// The second row needs the old x after point.x has been replaced.
	float x = point.x;
	float y = point.y;
	point.x = m[kA] * x + m[kB] * y + m[kTx];
	point.y = m[kC] * x + m[kD] * y + m[kTy];
}

void
Matrix::Apply(Vertex2* points, int count) const
{
	if (IsIdentity())
	{
		return;
	}
	for (int i = 0; i < count; i++)
	{
		Apply(points[i]);
	}
}

static void
OrderedPair(float p, float q, float& low, float& high)
{
	low = p < q ? p : q;
	high = p < q ? q : p;
}

void
Matrix::Apply(Rect& rect) const
{
	if (IsIdentity())
	{
		return;
	}
	// An empty rect is treated as a zero-sized one at the origin, so it ends up at (tx, ty).
	if (rect.IsEmpty())
	{
		rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
	}
	const float* m = fElements;
	// Without rotation or shear the edges map separately. A negative scale swaps them, hence the
	// ordering: a = -1 turns 2..5 into -5..-2.
	if (fabsf(m[kB]) < kEpsilon && fabsf(m[kC]) < kEpsilon)
	{
		float xMin = rect.xMin, xMax = rect.xMax, yMin = rect.yMin, yMax = rect.yMax;
		OrderedPair(m[kA] * xMin + m[kTx], m[kA] * xMax + m[kTx], rect.xMin, rect.xMax);
		OrderedPair(m[kD] * yMin + m[kTy], m[kD] * yMax + m[kTy], rect.yMin, rect.yMax);
		return;
	}

	Vertex2 p1 = { rect.xMin, rect.yMin };
	Vertex2 p2 = { rect.xMax, rect.yMin };
	Vertex2 p3 = { rect.xMax, rect.yMax };
	Vertex2 p4 = { rect.xMin, rect.yMax };
	Apply(p1);
	Apply(p2);
	Apply(p3);
	Apply(p4);
	// p1-p3 and p2-p4 are the diagonals. In a rotated rectangle they share a centre and a length,
	// so the one reaching further left spans the whole width and the other the whole height. A
	// unit square turned by 45 degrees takes x from p2 and p4, y from p1 and p3.
	float min13 = p1.x < p3.x ? p1.x : p3.x;
	float min24 = p2.x < p4.x ? p2.x : p4.x;
	if (min13 < min24)
	{
		OrderedPair(p1.x, p3.x, rect.xMin, rect.xMax);
		OrderedPair(p2.y, p4.y, rect.yMin, rect.yMax);
	}
	else
	{
		OrderedPair(p2.x, p4.x, rect.xMin, rect.xMax);
		OrderedPair(p1.y, p3.y, rect.yMin, rect.yMax);
	}
}

void
Matrix::ApplyTranslation(Vertex2& point) const
{
	if (IsIdentity())
	{
		return;
	}
	point.x += fElements[kTx];
	point.y += fElements[kTy];
}

void
Matrix::ApplyXScale(float& value) const
{
	if (IsIdentity())
	{
		return;
	}
	// kA is the whole x scale only while there is no rotation; after a quarter turn it is 0.
	value *= fElements[kA];
}

bool
Matrix::operator==(const Matrix& rhs) const
{
	if (this == &rhs)
	{
		return true;
	}
	// Compares stored elements, so a marked identity differs from an explicit one although both
	// transform alike.
	for (int i = 0; i < kNumElements; i++)
	{
		if (fElements[i] != rhs.fElements[i])
		{
			return false;
		}
	}
	return true;
}

void
Matrix::ToGLMatrix4x4(float out[16]) const
{
	// The copy is made explicit so that the marker never reaches out, and this const matrix stays
	// as it is.
	Matrix m(*this);
	m.MakeExplicit();
	const float* e = m.fElements;
	// Column by column, as OpenGL expects, which puts the translation at indices 12 and 13.
	const float values[16] = {
		e[kA],
		e[kC],
		0.0f,
		0.0f,
		e[kB],
		e[kD],
		0.0f,
		0.0f,
		0.0f,
		0.0f,
		1.0f,
		0.0f,
		e[kTx],
		e[kTy],
		0.0f,
		1.0f,
	};
	memcpy(out, values, sizeof(values));
}

void
Matrix::ToGLMatrix3x3(float out[9]) const
{
	Matrix m(*this);
	m.MakeExplicit();
	const float* e = m.fElements;
	// Also by columns, here of three, with the translation at 6 and 7.
	const float values[9] = {
		e[kA],
		e[kC],
		0.0f,
		e[kB],
		e[kD],
		0.0f,
		e[kTx],
		e[kTy],
		1.0f,
	};
	memcpy(out, values, sizeof(values));
}

} // namespace Kav
