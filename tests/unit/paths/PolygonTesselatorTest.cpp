/*
 * Checks the polygon tesselator by comparing the triangles it makes with what can be worked out
 * from the contour alone: the vertex count, the shoelace area, the bounds and the texture
 * coordinates. A Fixture loads a contour into a polygon, and its Triangles() copies out the fill
 * as a flat list, three points to a triangle. Most contours run in both windings, since the result
 * must not depend on direction. The later tests cover contours that cannot be filled and how long
 * such a failure is remembered.
 */
#include "Kav_TesselatorPolygon.h"
#include "Kav_Transform.h"

#include "TesselatorTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Kav;
using namespace TesselatorTest;

namespace
{

// Sums the cross products of neighbouring points, with prev starting at the last point to close
// the contour. The sign depends on the winding, so fabs drops it. The L shape below gives 20 * 5 +
// 5 * 15 = 175. For an empty contour the initial prev wraps round, but the loop never runs and the
// area is 0.
double
ShoelaceArea(const Points& p)
{
	double sum = 0.0;
	for (size_t i = 0, prev = p.size() - 1; i < p.size(); prev = i++)
	{
		sum += double(p[prev].x) * p[i].y - double(p[i].x) * p[prev].y;
	}
	return fabs(sum) * 0.5;
}

Points
Reversed(Points p)
{
	return Points(p.rbegin(), p.rend());
}

struct Fixture
{
		// Fills the contour before anything is asked of the polygon, so no Invalidate() is needed
		// here. Edits made after a query do need it.
		Fixture(const Points& contour) :
			polygon(nullptr) { Fill(polygon.GetContour(), contour); }

		Points Triangles()
		{
			Tesselator::VertexArray out(nullptr);
			polygon.GenerateFill(out);
			return ToVector(out);
		}

		TesselatorPolygon polygon;
};

} // namespace

TEST(TesselatorPolygon, SquareInEitherWinding)
{
	Points square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
	for (const Points& contour : { square, Reversed(square) })
	{
		Fixture f(contour);
		// The count is asked for before any fill is generated, so it must be right on its own: 4
		// corners make 2 triangles, 6 vertices.
		EXPECT_EQ(6, f.polygon.GetFillVertexCount());
		Points t = f.Triangles();
		EXPECT_EQ(6u, t.size());
		EXPECT_DOUBLE_EQ(100.0, TrianglesArea(t));
		EXPECT_FLOAT_EQ(5, f.polygon.GetCenter().x);
		EXPECT_FLOAT_EQ(5, f.polygon.GetCenter().y);
		EXPECT_EQ(Tesselator::kTriangles, f.polygon.GetFillPrimitive());
		Rect bounds;
		f.polygon.GetSelfBounds(bounds);
		EXPECT_EQ(Rect(0, 0, 10, 10), bounds);
	}
}

TEST(TesselatorPolygon, ConcaveContoursFillTheirArea)
{
	const Points contours[] = {
		// L shape.
		{ { 0, 0 }, { 20, 0 }, { 20, 5 }, { 5, 5 }, { 5, 20 }, { 0, 20 } },
		// Five-pointed star.
		{ { 0, -50 }, { 12, -16 }, { 48, -15 }, { 19, 6 }, { 29, 40 }, { 0, 20 }, { -29, 40 }, { -19, 6 },
			{ -48, -15 }, { -12, -16 } },
		// Comb with three teeth.
		{ { 0, 0 }, { 50, 0 }, { 50, 30 }, { 40, 30 }, { 40, 10 }, { 30, 10 }, { 30, 30 }, { 20, 30 },
			{ 20, 10 }, { 10, 10 }, { 10, 30 }, { 0, 30 } },
	};
	for (const Points& contour : contours)
	{
		for (const Points& wound : { contour, Reversed(contour) })
		{
			Fixture f(wound);
			Points t = f.Triangles();
			// A simple contour of n points splits into n - 2 triangles: the ten-point star gives 8
			// triangles and 24 vertices. With the area check below, this catches gaps as well as
			// overlaps.
			EXPECT_EQ(3 * (wound.size() - 2), t.size());
			EXPECT_NEAR(ShoelaceArea(wound), TrianglesArea(t), 1e-3);
			EXPECT_EQ(int(t.size()), f.polygon.GetFillVertexCount());
		}
	}
}

TEST(TesselatorPolygon, RepeatedPointsStillFill)
{
	// Closing points and doubled points in mid-contour. Only the area is compared, because the n -
	// 2 rule does not settle how many triangles a repeated point leaves.
	const Points contours[] = {
		{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } },
		{ { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } },
		{ { 0, 0 }, { 20, 0 }, { 20, 5 }, { 5, 5 }, { 5, 5 }, { 5, 20 }, { 0, 20 }, { 0, 0 } },
	};
	for (const Points& contour : contours)
	{
		for (const Points& wound : { contour, Reversed(contour) })
		{
			Fixture f(wound);
			Points t = f.Triangles();
			EXPECT_FALSE(t.empty()) << wound.size();
			EXPECT_NEAR(ShoelaceArea(wound), TrianglesArea(t), 1e-3);
		}
	}
}

TEST(TesselatorPolygon, FailureLastsUntilInvalidated)
{
	// A bow tie: the edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5).
	Fixture f({ { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } });
	EXPECT_TRUE(f.Triangles().empty());
	EXPECT_TRUE(f.polygon.HasFailed());
	// Starts out non-empty, so the check below proves that GetSelfBounds() overwrote it.
	Rect bounds(1, 1, 2, 2);
	f.polygon.GetSelfBounds(bounds);
	EXPECT_TRUE(bounds.IsEmpty());
	EXPECT_EQ(0, f.polygon.GetFillVertexCount());

	// The stroke does not depend on the fill.
	f.polygon.SetStrokeWidth(2);
	Tesselator::VertexArray stroke(nullptr);
	f.polygon.GenerateStroke(stroke);
	EXPECT_FALSE(stroke.Length() == 0);

	// Untangled, but not yet invalidated: still failed.
	Tesselator::VertexArray& contour = f.polygon.GetContour();
	// Exchanging points 1 and 2 turns the bow tie into a plain square.
	contour[1] = Vertex2{ 10, 0 };
	contour[2] = Vertex2{ 10, 10 };
	EXPECT_TRUE(f.Triangles().empty());
	f.polygon.Invalidate();
	EXPECT_EQ(6u, f.Triangles().size());
	EXPECT_EQ(6, f.polygon.GetFillVertexCount());
}

TEST(TesselatorPolygon, DegenerateContoursFailQuietly)
{
	const Points contours[] = {
		{},
		{ { 1, 1 } },
		{ { 0, 0 }, { 10, 0 } },
		{ { 0, 0 }, { 5, 0 }, { 10, 0 } },
		{ { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },
		{ { 0, 0 }, { 10, 0 }, { NAN, 5 }, { 0, 10 } },
	};
	for (const Points& contour : contours)
	{
		Fixture f(contour);
		EXPECT_TRUE(f.Triangles().empty()) << contour.size();
		EXPECT_EQ(0, f.polygon.GetFillVertexCount());
		f.polygon.SetStrokeWidth(2);
		// Nothing is asserted about this stroke: the call only has to return, even for an empty
		// contour or one with a NaN.
		Tesselator::VertexArray stroke(nullptr);
		f.polygon.GenerateStroke(stroke);
	}
}

TEST(TesselatorPolygon, FillTextureSpansTheBounds)
{
	Fixture f({ { -20, -5 }, { 20, -5 }, { 20, 5 }, { -20, 5 } });
	Tesselator::VertexArray uv(nullptr);
	// Asked for before the fill, so the texture call must tesselate by itself, and in the same
	// vertex order as Triangles(). The bounds are 40 by 10 about the origin, so x = -20 maps to u
	// = 0 and x = 20 to u = 1.
	f.polygon.GenerateFillTexture(uv, Transform());
	Points triangles = f.Triangles();
	ASSERT_EQ(triangles.size(), size_t(uv.Length()));
	for (int i = 0; i < uv.Length(); i++)
	{
		EXPECT_FLOAT_EQ(triangles[i].x / 40 + 0.5f, uv[i].x);
		EXPECT_FLOAT_EQ(triangles[i].y / 10 + 0.5f, uv[i].y);
	}
}
