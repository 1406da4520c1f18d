/*
 * Checks the circle, rounded rectangle and rectangle tesselators against geometry worked out by
 * hand. ArcDepth turns a radius into a subdivision depth, and the expected vertex counts and
 * inscribed areas of the curved shapes follow from that depth. Fills are read as triangle strips,
 * and strokes as strips of pairs, inner rim first and outer rim second, whose last pair repeats
 * the first. Where a vertex array is used again it is emptied in between, so that the indices
 * checked belong to the latest call.
 */
#include "Kav_RectPath.h"
#include "Kav_TesselatorCircle.h"
#include "Kav_TesselatorRect.h"
#include "Kav_TesselatorRoundedRect.h"
#include "Kav_Transform.h"

#include "TesselatorTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Kav;
using namespace TesselatorTest;

namespace
{

const float kPi = 3.14159265f;

struct DepthCase
{
		float radius;
		int depth;
};

} // namespace

// From radius 8 up, the expected depth is floor(log2(radius)) - 1, held at 8: 50 gives 5 - 1 = 4
// and 511 gives 8 - 1 = 7. Below 8 the table does not rise steadily: 7 gives 2, 7.5 gives 1 and 8
// gives 2 again. NaN and negative radii fall to the smallest depth, 1, and infinity stops at 8.
TEST(ArcDepth, FollowsTheRadius)
{
	const DepthCase cases[] = {
		{ 0.0f, 1 },
		{ 3.9f, 1 },
		{ 4.0f, 2 },
		{ 7.0f, 2 },
		{ 7.5f, 1 },
		{ 8.0f, 2 },
		{ 15.9f, 2 },
		{ 16.0f, 3 },
		{ 32.0f, 4 },
		{ 50.0f, 4 },
		{ 64.0f, 5 },
		{ 511.0f, 7 },
		{ 512.0f, 8 },
		{ 1e9f, 8 },
		{ INFINITY, 8 },
		{ NAN, 1 },
		{ -20.0f, 1 },
	};
	for (const DepthCase& c : cases)
	{
		EXPECT_EQ(c.depth, Tesselator::ArcDepth(c.radius)) << "radius " << c.radius;
	}
}

TEST(TesselatorCircle, VertexCountsMatchWhatIsGenerated)
{
	const float radii[] = { 0.0f, 3.0f, 6.0f, 7.5f, 16.0f, 50.0f, 100.0f, 600.0f };
	for (float radius : radii)
	{
		int depth = Tesselator::ArcDepth(radius);
		TesselatorCircle circle(radius);
		circle.SetStrokeWidth(2.0f);
		Tesselator::VertexArray fill(nullptr), stroke(nullptr), texture(nullptr);
		circle.GenerateFill(fill);
		circle.GenerateStroke(stroke);
		circle.GenerateFillTexture(texture, Transform());
		// The promised count has to equal what is written, or a caller that sizes or draws by it
		// would go wrong. For radius 50 the depth is 4, so 16 * 16 - 14 = 242; for 7.5 it is 1, so
		// 32 - 14 = 18.
		EXPECT_EQ(16 * (1 << depth) - 14, circle.GetFillVertexCount()) << radius;
		EXPECT_EQ(circle.GetFillVertexCount(), fill.Length()) << radius;
		EXPECT_EQ(fill.Length(), texture.Length()) << radius;
		EXPECT_EQ(circle.GetStrokeVertexCount(), stroke.Length()) << radius;
	}

	TesselatorCircle circle(50.0f);
	EXPECT_EQ(242, circle.GetFillVertexCount());
	EXPECT_EQ(130, circle.GetStrokeVertexCount());
	EXPECT_EQ(18, TesselatorCircle(7.5f).GetFillVertexCount());
	EXPECT_EQ(50, TesselatorCircle(6.0f).GetFillVertexCount());

	// The stroke's depth follows its outer rim.
	circle.SetOuterWidth(20.0f);
	// The outer rim is now at 50 + 20 = 70, which raises the depth from 4 to 5. A circle has 4 *
	// 2^depth segments, here 128, so the closed ring needs 129 pairs, or 258 vertices.
	EXPECT_EQ(8 * 32 + 2, circle.GetStrokeVertexCount());
}

TEST(TesselatorCircle, FillCoversTheCircleAndTheRingStraddlesIt)
{
	const float r = 50.0f;
	TesselatorCircle circle(r);
	Tesselator::VertexArray fill(nullptr);
	circle.GenerateFill(fill);
	Points v = ToVector(fill);
	EXPECT_FLOAT_EQ(r, v[0].x);
	EXPECT_FLOAT_EQ(0.0f, v[1].x);
	for (const Vertex2& p : v)
	{
		EXPECT_LE(Distance(p, kVertex2Zero), r + 1e-3f);
	}
	// 64 segments: the inscribed polygon's area.
	double expected = 32.0 * r * r * sin(2.0 * kPi / 64.0);
	// An inscribed polygon of n segments has the area n / 2 * r * r * sin(2 * pi / n). For n = 64
	// and r = 50 that is about 7841, a little under the circle's 7854, so the tolerance can tell
	// the two apart.
	EXPECT_NEAR(expected, StripArea(v), expected * 1e-4);

	circle.SetInnerWidth(4.0f);
	circle.SetOuterWidth(6.0f);
	Tesselator::VertexArray stroke(nullptr);
	circle.GenerateStroke(stroke);
	Points s = ToVector(stroke);
	// Even indices lie on the inner rim at 50 - 4 = 46, odd ones on the outer rim at 50 + 6 = 56.
	for (size_t i = 0; i + 1 < s.size(); i += 2)
	{
		EXPECT_NEAR(r - 4.0f, Distance(s[i], kVertex2Zero), 1e-3f);
		EXPECT_NEAR(r + 6.0f, Distance(s[i + 1], kVertex2Zero), 1e-3f);
	}
	// The last inner vertex is the one before the end; it meets the first, which closes the ring.
	EXPECT_FLOAT_EQ(s.front().x, s[s.size() - 2].x);

	// The widths set above do not count: the bounds are those of the bare radius.
	Rect bounds;
	circle.GetSelfBounds(bounds);
	EXPECT_EQ(Rect(-r, -r, r, r), bounds);
}

TEST(TesselatorCircle, FillTextureMapsTheUnitCircle)
{
	TesselatorCircle circle(20.0f);
	Tesselator::VertexArray uv(nullptr);
	circle.GenerateFillTexture(uv, Transform());
	// The texture spans the circle's bounding square whatever the radius: x = r maps to u = 1 and
	// x = 0 to u = 0.5.
	EXPECT_FLOAT_EQ(1.0f, uv[0].x);
	EXPECT_FLOAT_EQ(0.5f, uv[0].y);
	EXPECT_FLOAT_EQ(0.5f, uv[1].x);

	// A texture scale of (2, 0) doubles u about the centre; 0 leaves v alone.
	circle.SetTextureScale(2.0f, 0.0f);
	uv.Empty();
	circle.GenerateFillTexture(uv, Transform());
	// (1 - 0.5) * 2 + 0.5 = 1.5.
	EXPECT_FLOAT_EQ(1.5f, uv[0].x);
	EXPECT_FLOAT_EQ(0.5f, uv[0].y);

	circle.SetTextureScale(0.0f, 0.0f);
	Transform t;
	t.Translate(0.25f, 0.0f);
	uv.Empty();
	// With both scales at 0 only the transform acts, shifting u by 0.25: 1 becomes 1.25 and 0.5
	// becomes 0.75.
	circle.GenerateFillTexture(uv, t);
	EXPECT_FLOAT_EQ(1.25f, uv[0].x);
	EXPECT_FLOAT_EQ(0.75f, uv[1].x);
}

TEST(TesselatorCircle, DegenerateRadiiStayFinite)
{
	// For these radii the test compares the promised counts with the counts written. Infinity is
	// the costly case, and the cap in ArcDepth is what keeps a depth finite there.
	const float radii[] = { 0.0f, -5.0f, NAN, INFINITY };
	for (float radius : radii)
	{
		TesselatorCircle circle(radius);
		circle.SetStrokeWidth(2.0f);
		Tesselator::VertexArray fill(nullptr), stroke(nullptr);
		circle.GenerateFill(fill);
		circle.GenerateStroke(stroke);
		EXPECT_EQ(circle.GetFillVertexCount(), fill.Length());
		EXPECT_EQ(circle.GetStrokeVertexCount(), stroke.Length());
	}
}

TEST(TesselatorRoundedRect, VertexCountsMatchWhatIsGenerated)
{
	struct Case
	{
			float w, h, r;
	};
	const Case cases[] = {
		{ 100, 100, 20 },
		{ 100, 40, 50 },
		{ 10, 10, 2 },
		{ 300, 200, 90 },
		{ 2000, 2000, 700 },
		{ 60, 60, 0 },
	};
	for (const Case& c : cases)
	{
		TesselatorRoundedRect shape(c.w, c.h, c.r);
		shape.SetStrokeWidth(4.0f);
		// The depth must come from the clamped radius, not the requested one: the 100 by 40 case
		// asks for 50 and gets 20, half its shorter side.
		float r = shape.GetClampedRadius();
		int depth = Tesselator::ArcDepth(r);
		Tesselator::VertexArray fill(nullptr), stroke(nullptr), texture(nullptr);
		shape.GenerateFill(fill);
		shape.GenerateStroke(stroke);
		shape.GenerateFillTexture(texture, Transform());
		// Radius 20 has depth 3, so 16 * 8 - 2 = 126. A radius of 0 has no arcs to divide and
		// falls back to the four vertices of a plain rectangle.
		int expectedFill = r == 0.0f ? 4 : 16 * (1 << depth) - 2;
		EXPECT_EQ(expectedFill, shape.GetFillVertexCount()) << c.w << "x" << c.h << " r " << c.r;
		EXPECT_EQ(expectedFill, fill.Length());
		EXPECT_EQ(expectedFill, texture.Length());
		// The stroke's depth follows its outer rim, 2 beyond the radius, half the width of 4. For
		// r = 20 the depth at 22 is 3, giving 8 * 8 + 10 = 74. Each corner holds both ends of its
		// arc, so there are 4 * 9 pairs and one more to close. With r = 0 the stroke still has
		// arcs: depth 1 gives 26.
		EXPECT_EQ(8 * (1 << Tesselator::ArcDepth(r + 2.0f)) + 10, shape.GetStrokeVertexCount());
		EXPECT_EQ(shape.GetStrokeVertexCount(), stroke.Length());
	}
	EXPECT_EQ(126, TesselatorRoundedRect(100, 100, 20).GetFillVertexCount());
}

TEST(TesselatorRoundedRect, FillCoversTheShapeOnce)
{
	struct Case
	{
			float w, h, r, clamped;
	};
	const Case cases[] = { { 100, 100, 20, 20 }, { 100, 40, 50, 20 }, { 80, 30, 0, 0 } };
	for (const Case& c : cases)
	{
		TesselatorRoundedRect shape(c.w, c.h, c.r);
		EXPECT_FLOAT_EQ(c.clamped, shape.GetClampedRadius());
		Tesselator::VertexArray fill(nullptr);
		shape.GenerateFill(fill);
		Points v = ToVector(fill);
		int segments = 4 * (1 << Tesselator::ArcDepth(c.clamped));
		// The four corner arcs together make one inscribed polygon. The expected area is the full
		// rectangle less the four corner squares, plus that polygon. For 100 by 100 with r = 20:
		// 10000 - 1600 + about 1249, or 9649. A strip that covered some part twice would exceed
		// it.
		double corners = 0.5 * segments * c.clamped * c.clamped * sin(2.0 * kPi / segments);
		double expected = c.w * c.h - 4.0 * c.clamped * c.clamped + corners;
		EXPECT_NEAR(expected, StripArea(v), expected * 1e-4) << c.w << "x" << c.h;
		Rect extent;
		for (const Vertex2& p : v)
		{
			extent.Union(p);
		}
		EXPECT_NEAR(-c.w / 2, extent.xMin, 1e-3f);
		EXPECT_NEAR(c.h / 2, extent.yMax, 1e-3f);
	}
}

TEST(TesselatorRoundedRect, StrokeRunsAlongTheOutline)
{
	TesselatorRoundedRect shape(100, 60, 10);
	shape.SetInnerWidth(2.0f);
	shape.SetOuterWidth(3.0f);
	Tesselator::VertexArray stroke(nullptr);
	shape.GenerateStroke(stroke);
	Points s = ToVector(stroke);
	Rect inner, outer;
	for (size_t i = 0; i + 1 < s.size(); i += 2)
	{
		// The half extents are 50 and 30: less 2 they give the inner 48 and 28, plus 3 the outer
		// 53 and 33.
		inner.Union(s[i]);
		outer.Union(s[i + 1]);
	}
	EXPECT_EQ(Rect(-48, -28, 48, 28), inner);
	EXPECT_EQ(Rect(-53, -33, 53, 33), outer);
	// The strip closes where it began.
	EXPECT_FLOAT_EQ(s[0].x, s[s.size() - 2].x);
	EXPECT_FLOAT_EQ(s[0].y, s[s.size() - 2].y);

	// A negative height leaves that side as it was: the width becomes 40 while the height stays
	// 60.
	EXPECT_TRUE(shape.SetSelfBounds(40, -1));
	Rect bounds;
	shape.GetSelfBounds(bounds);
	EXPECT_EQ(Rect(-20, -30, 20, 30), bounds);
}

TEST(TesselatorRect, FillStrokeAndTexture)
{
	TesselatorRect rect(100, 60);
	Tesselator::VertexArray fill(nullptr);
	rect.GenerateFill(fill);
	// Strip order: left top, left bottom, right top, right bottom, with y growing downwards.
	Points expected = { { -50, -30 }, { -50, 30 }, { 50, -30 }, { 50, 30 } };
	ASSERT_EQ(4, fill.Length());
	for (int i = 0; i < 4; i++)
	{
		EXPECT_FLOAT_EQ(expected[i].x, fill[i].x);
		EXPECT_FLOAT_EQ(expected[i].y, fill[i].y);
	}

	rect.SetInnerWidth(1.0f);
	rect.SetOuterWidth(2.0f);
	Tesselator::VertexArray stroke(nullptr);
	rect.GenerateStroke(stroke);
	// The stroke walks round the outline instead, so its corners come in another order than the
	// fill's. Each corner gives an inner point (50 - 1 = 49) and an outer one (50 + 2 = 52); the
	// fifth pair repeats the first.
	Points ring = { { -49, -29 }, { -52, -32 }, { -49, 29 }, { -52, 32 }, { 49, 29 }, { 52, 32 },
		{ 49, -29 }, { 52, -32 }, { -49, -29 }, { -52, -32 } };
	ASSERT_EQ(10, stroke.Length());
	EXPECT_EQ(10, rect.GetStrokeVertexCount());
	for (int i = 0; i < 10; i++)
	{
		EXPECT_FLOAT_EQ(ring[i].x, stroke[i].x) << i;
		EXPECT_FLOAT_EQ(ring[i].y, stroke[i].y) << i;
	}

	Tesselator::VertexArray uv(nullptr);
	rect.GenerateFillTexture(uv, Transform());
	Points corners = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
	for (int i = 0; i < 4; i++)
	{
		EXPECT_FLOAT_EQ(corners[i].x, uv[i].x);
		EXPECT_FLOAT_EQ(corners[i].y, uv[i].y);
	}
	rect.SetTextureScale(2.0f, 0.0f);
	uv.Empty();
	rect.GenerateFillTexture(uv, Transform());
	// Scaling is about the centre: (0 - 0.5) * 2 + 0.5 = -0.5, and u = 1 becomes 1.5. The scale of
	// 0 leaves v at 1.
	EXPECT_FLOAT_EQ(-0.5f, uv[0].x);
	EXPECT_FLOAT_EQ(1.5f, uv[2].x);
	EXPECT_FLOAT_EQ(1.0f, uv[1].y);
}

TEST(TesselatorRect, CornerOffsets)
{
	TesselatorRect rect(100, 100);
	// An offset this small counts as none, and the indices 8 and -1 lie outside the eight offsets
	// and are ignored, so the mask stays 0.
	rect.SetOffset(1, 0.0000001f);
	EXPECT_EQ(0, rect.GetOffsetMask());
	rect.SetOffset(8, 5.0f);
	rect.SetOffset(-1, 5.0f);
	EXPECT_EQ(0, rect.GetOffsetMask());

	// Top edge pulled in: a trapezoid whose diagonals cross a third of the
	// way down from the top corners.
	rect.SetOffset(0, 25.0f);
	// Offsets come as x, y for each corner in outline order, and the mask has one bit for each
	// index in use: 0 and 6 give 0x01 | 0x40 = 0x41.
	rect.SetOffset(6, -25.0f);
	EXPECT_EQ(0x41, rect.GetOffsetMask());
	Tesselator::VertexArray uv(nullptr);
	rect.GenerateFillTexture(uv, Transform());
	// Each q is the whole diagonal over the part beyond the crossing. From a top corner the
	// crossing is 1/3 along, so q = 1 / (2/3) = 1.5; from a bottom corner it is 2/3 along, so q =
	// 1 / (1/3) = 3.
	const float q[] = { 1.5f, 3.0f, 1.5f, 3.0f };
	for (int i = 0; i < 4; i++)
	{
		EXPECT_NEAR(q[i], rect.GetTextureQ(i), 1e-5f) << i;
	}

	rect.SetOffset(1, -10.0f);
	Rect bounds, base;
	rect.GetSelfBounds(bounds);
	rect.GetBaseBounds(base);
	// Index 1 is the y of the first corner, so the top moves from -50 to -60. The bottom corners
	// still hold the sides at -50 and 50, and the base bounds ignore offsets altogether.
	EXPECT_EQ(Rect(-50, -60, 50, 50), bounds);
	EXPECT_EQ(Rect(-50, -50, 50, 50), base);

	// With offsets the stroke follows the moved corners: a mitred pair each.
	rect.SetStrokeWidth(2.0f);
	Tesselator::VertexArray stroke(nullptr);
	rect.GenerateStroke(stroke);
	EXPECT_EQ(10, stroke.Length());
	EXPECT_TRUE(AllFinite(ToVector(stroke)));
}

// A rectangle's path and tesselator share one block: deleting the path, with
// or without a distortion of its own, frees the block once and the
// distortion with it (the sanitizer build checks).
TEST(RectPath, PathAndTesselatorGoTogether)
{
	for (bool distorted : { false, true })
	{
		RectPath* path = RectPath::NewRect(nullptr, 40, 20);
		TesselatorRect& rect = path->GetRectTesselator();
		EXPECT_EQ(&rect, &path->GetTesselator());
		if (distorted)
		{
			rect.SetOffset(3, 5.0f);
		}
		EXPECT_EQ(distorted, path->IsDistorted());
		Rect bounds;
		path->GetSelfBounds(bounds);
		// Index 3 is the y of the second corner, at the bottom left: 10 + 5 = 15.
		EXPECT_EQ(Rect(-20, -10, 20, distorted ? 15 : 10), bounds);
		// Deleted through the base pointer on purpose, so the test also covers destruction by way
		// of ShapePath.
		ShapePath* shape = path;
		delete shape;
	}
}

TEST(TesselatorRect, DegenerateQuadKeepsAnAffineMapping)
{
	TesselatorRect rect(100, 100);
	// Corner 1 pulled onto corner 3: the diagonals no longer cross.
	rect.SetOffset(0, 100.0f);
	rect.SetOffset(1, 100.0f);
	Tesselator::VertexArray uv(nullptr);
	rect.GenerateFillTexture(uv, Transform());
	for (int i = 0; i < 4; i++)
	{
		// With no crossing to divide by, each q stays 1, which is plain affine mapping.
		EXPECT_FLOAT_EQ(1.0f, rect.GetTextureQ(i));
	}
}

TEST(Tesselator, WidthsAndStrokeTextures)
{
	TesselatorCircle circle(10.0f);
	circle.SetInnerWidth(3.0f);
	// Negative and NaN widths are refused and the old value stays. A value just below zero, such
	// as -1e-8, is within tolerance and is stored as given.
	circle.SetInnerWidth(-1.0f);
	circle.SetOuterWidth(NAN);
	EXPECT_FLOAT_EQ(3.0f, circle.GetInnerWidth());
	EXPECT_FLOAT_EQ(0.0f, circle.GetOuterWidth());
	circle.SetInnerWidth(-1e-8f);
	EXPECT_FLOAT_EQ(-1e-8f, circle.GetInnerWidth());
	// The stroke width is split evenly: 5 gives 2.5 on either side.
	circle.SetStrokeWidth(5.0f);
	EXPECT_FLOAT_EQ(2.5f, circle.GetInnerWidth());
	EXPECT_FLOAT_EQ(2.5f, circle.GetOuterWidth());

	Tesselator::VertexArray uv(nullptr);
	// Vertices come in pairs, so an odd count of 7 is rounded down to 6.
	circle.GenerateStrokeTexture(uv, 7);
	ASSERT_EQ(6, uv.Length());
	EXPECT_FLOAT_EQ(0.5f, uv[4].x);
	EXPECT_FLOAT_EQ(1.0f, uv[4].y);
	EXPECT_FLOAT_EQ(0.0f, uv[5].y);

	uv.Empty();
	Tesselator::GenerateOpenStrokeTexture(uv, 8);
	// Only the first pair has u = 0 and only the last u = 1; those between stay at 0.5, so the
	// texture's two ends appear just at the ends of an open stroke.
	Points expected = { { 0, 1 }, { 0, 0 }, { 0.5f, 1 }, { 0.5f, 0 }, { 0.5f, 1 }, { 0.5f, 0 }, { 1, 1 }, { 1, 0 } };
	ASSERT_EQ(8, uv.Length());
	for (int i = 0; i < 8; i++)
	{
		EXPECT_FLOAT_EQ(expected[i].x, uv[i].x);
		EXPECT_FLOAT_EQ(expected[i].y, uv[i].y);
	}
}
