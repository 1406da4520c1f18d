/*
 * Checks the 2D affine matrix and the transform that builds one from position, scale, rotation and
 * an anchor. An identity matrix is held as a marker and not as ordinary numbers, so the helpers
 * and several tests treat it separately. Operations apply after what the matrix already does,
 * except Prepend, and the expected values follow from that order. The transform caches its matrix,
 * and the tests watch its validity flag to see which changes count.
 */
#include "Kav_Matrix.h"
#include "Kav_Transform.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Kav;

namespace
{

// An identity matrix carries infinity in its first element, so it is ruled out before the six
// values are compared row by row.
void
ExpectMatrix(const Matrix& m, float a, float b, float tx, float c, float d, float ty)
{
	ASSERT_FALSE(m.IsIdentity());
	const float expected[] = { a, b, tx, c, d, ty };
	for (int i = 0; i < Matrix::kNumElements; i++)
	{
		EXPECT_FLOAT_EQ(expected[i], m[i]) << "element " << i;
	}
}

Vertex2
Map(const Matrix& m, float x, float y)
{
	Vertex2 p = { x, y };
	m.Apply(p);
	return p;
}

} // namespace

TEST(Matrix, IdentityIsMarkedWithInfinity)
{
	Matrix m;
	EXPECT_TRUE(m.IsIdentity());
	EXPECT_TRUE(isinf(m[Matrix::kA]) && m[Matrix::kA] > 0);

	// Operations that change nothing must keep the identity marker.
	m.Translate(0, 0);
	m.Scale(1, 1);
	m.Rotate(0);
	EXPECT_TRUE(m.IsIdentity());

	Vertex2 p = Map(m, 3, 4);
	EXPECT_EQ(3, p.x);
	EXPECT_EQ(4, p.y);

	m.Translate(1, 0);
	// The first real change replaces the marker with ordinary ones and zeros.
	ExpectMatrix(m, 1, 0, 1, 0, 1, 0);

	Matrix full;
	// Two full turns give the numbers of an identity but not its marker.
	full.Rotate(720);
	ExpectMatrix(full, 1, 0, 0, 0, 1, 0);

	float gl[16];
	Matrix().ToGLMatrix4x4(gl);
	EXPECT_EQ(1, gl[0]);
	EXPECT_EQ(0, gl[4]);
	EXPECT_EQ(1, gl[15]);
}

TEST(Matrix, QuarterTurnsAreExact)
{
	Matrix m;
	m.Rotate(90);
	// Compared exactly and not within a tolerance, because the sine and cosine of a rounded angle
	// in radians would leave tiny residues where zeros belong.
	const float exact[] = { 0, -1, 0, 1, 0, 0 };
	for (int i = 0; i < Matrix::kNumElements; i++)
	{
		EXPECT_EQ(exact[i], m[i]) << "element " << i;
	}
	Vertex2 p = Map(m, 1, 0);
	EXPECT_EQ(0, p.x);
	EXPECT_EQ(1, p.y);

	Matrix minus, plus;
	minus.Rotate(-90);
	plus.Rotate(270);
	EXPECT_TRUE(minus == plus);

	Matrix twice;
	twice.Translate(2, 3);
	// Rotation also turns the translation: (2, 3) goes to (-2, -3) and the second half turn brings
	// it back.
	twice.Rotate(180);
	twice.Rotate(180);
	ExpectMatrix(twice, 1, 0, 2, 0, 1, 3);
}

TEST(Matrix, ScaleConcatAndInvert)
{
	Matrix m(1, 0, 5, 0, 1, 7);
	// Scaling acts after the translation, so tx grows from 5 to 10 as well.
	m.Scale(2, 1);
	ExpectMatrix(m, 2, 0, 10, 0, 1, 7);

	Matrix inverse;
	// x' = 2x + 4 inverts to x = 0.5x' - 2, and y' = 4y + 8 to y = 0.25y' - 2.
	Matrix(2, 0, 4, 0, 4, 8).Invert(inverse);
	ExpectMatrix(inverse, 0.5f, 0, -2, 0, 0.25f, -2);

	Matrix singular;
	// The determinant is 1 * 4 - 2 * 2 = 0; such a matrix inverts to zeros and not to infinities.
	Matrix(1, 2, 0, 2, 4, 0).Invert(singular);
	for (int i = 0; i < Matrix::kNumElements; i++)
	{
		EXPECT_EQ(0, singular[i]);
	}

	Matrix rotation;
	rotation.Rotate(30);
	rotation.Translate(5, -2);
	Matrix back;
	rotation.Invert(back);
	Matrix product(rotation);
	product.Concat(back);
	Vertex2 p = Map(product, 3, 4);
	EXPECT_NEAR(3, p.x, 1e-5);
	EXPECT_NEAR(4, p.y, 1e-5);

	Matrix translate(1, 0, 10, 0, 1, 0);
	Matrix scale(2, 0, 0, 0, 2, 0);
	Matrix concat(translate);
	concat.Concat(scale);
	Matrix prepend(translate);
	prepend.Prepend(scale);
	// Concat applies its argument last, (1 + 10) * 2 = 22; Prepend applies it first, 1 * 2 + 10 =
	// 12.
	EXPECT_EQ(22, Map(concat, 1, 0).x) << "scale after translate";
	EXPECT_EQ(12, Map(prepend, 1, 0).x) << "translate after scale";
}

TEST(Matrix, ApplyToRect)
{
	Matrix translate;
	translate.Translate(3, 4);
	Rect empty;
	// An empty rectangle is mapped as if it were a point at the origin.
	translate.Apply(empty);
	EXPECT_EQ(Rect(3, 4, 3, 4), empty);

	Matrix mirror;
	mirror.Scale(-1, 1);
	Rect r(0, 0, 10, 5);
	mirror.Apply(r);
	// Apply puts the edges back in order after mirroring, which Rect::Scale does not do.
	EXPECT_EQ(Rect(-10, 0, 0, 5), r);

	Matrix quarter;
	quarter.Rotate(90);
	Rect q(0, 0, 10, 5);
	quarter.Apply(q);
	// A quarter turn maps (x, y) to (-y, x), so the old height becomes the x range from -5 to 0.
	EXPECT_EQ(Rect(-5, 0, 0, 10), q);

	Matrix eighth;
	eighth.Rotate(45);
	Rect box(-1, -1, 1, 1);
	eighth.Apply(box);
	EXPECT_NEAR(-sqrtf(2), box.xMin, 1e-5);
	EXPECT_NEAR(sqrtf(2), box.yMax, 1e-5);
}

TEST(Transform, BuildsMatrixFromAnchorScaleRotationPosition)
{
	Transform t;
	EXPECT_TRUE(t.IsIdentity());
	t.SetProperty(Transform::kOriginX, 100);
	t.SetProperty(Transform::kOriginY, 50);
	t.SetProperty(Transform::kRotation, 90);
	Vertex2 anchor = { -10, -20 };

	// The origin sits at (10, 20) from...
	Vertex2 p = Map(t.GetMatrix(&anchor), 0, 0);
	EXPECT_FLOAT_EQ(120, p.x);
	EXPECT_FLOAT_EQ(40, p.y);

	t.SetPositionRelativeToAnchor(true);
	// Drops the matrix built above so that the next GetMatrix builds it under the new rule.
	t.Invalidate();
	// The position moves to (110, 70), after the rotated anchor offset (20, -10).
	p = Map(t.GetMatrix(&anchor), 0, 0);
	EXPECT_FLOAT_EQ(130, p.x);
	EXPECT_FLOAT_EQ(60, p.y);
}

TEST(Transform, PropertiesIgnoreTinyChanges)
{
	Transform t;
	// Building the matrix marks the transform valid, which gives the IsValid checks below their
	// starting point.
	t.GetMatrix(NULL);
	// A scale of zero is ignored and the old value of 1 stays.
	t.SetProperty(Transform::kScaleX, 0);
	EXPECT_EQ(1, t.GetProperty(Transform::kScaleX));
	EXPECT_TRUE(t.IsValid());
	t.SetProperty(Transform::kOriginX, 1e-8f);
	EXPECT_TRUE(t.IsValid());
	// An unknown property reads as 0, and setting it changes nothing.
	EXPECT_EQ(0, t.GetProperty(99));
	t.SetProperty(99, 5);
	EXPECT_TRUE(t.IsValid());

	// Scale multiplies the current factor: 1 * 2 * 2 = 4.
	t.Scale(false, 2, 3);
	t.Scale(false, 2, 1);
	EXPECT_EQ(4, t.GetProperty(Transform::kScaleX));
	EXPECT_FALSE(t.IsValid());

	// The transform takes over the matrix. It applies after the scale: 1 * 4 + 7 = 11.
	t.SetExtraMatrix(new Matrix(1, 0, 7, 0, 1, 0));
	EXPECT_EQ(11, Map(t.GetMatrix(NULL), 1, 0).x);
	t.SetPositionRelativeToAnchor(true);
	// Resetting removes the extra matrix but keeps the anchor setting.
	t.SetIdentity();
	EXPECT_TRUE(t.IsIdentity());
	EXPECT_EQ(nullptr, t.GetExtraMatrix());
	EXPECT_TRUE(t.IsPositionRelativeToAnchor());
}
