/*
 * Checks the outlines, strokes, fill indices and texture coordinates that TesselatorMesh derives
 * from its vertices. Expected strokes are not written out as numbers: StrokeOutline runs
 * TesselatorLine over a hand-ordered outline, and the mesh has to produce the same points. That
 * keeps these tests about which edges form the outline and in what order, not about the joins.
 * Other tests change vertices in place to show which results are cached until InvalidateBounds.
 */
#include "Kav_TesselatorLine.h"
#include "Kav_TesselatorMesh.h"
#include "Kav_Transform.h"

#include "TesselatorTestSupport.h"

#include <gtest/gtest.h>

using namespace Kav;
using namespace TesselatorTest;

namespace
{

struct Mesh
{
		Mesh(int mode, const Points& vertices, std::initializer_list<uint16_t> indices = {}) :
			mesh(nullptr, mode)
		{
			Fill(mesh.GetVertices(), vertices);
			for (uint16_t index : indices)
			{
				mesh.GetIndices().Append(index);
			}
			// Has to match the width in StrokeOutline, or the two strokes could not be compared
			// point by point.
			mesh.SetStrokeWidth(2.0f);
		}

		Points Stroke()
		{
			Tesselator::VertexArray out(nullptr);
			mesh.GenerateStroke(out);
			return ToVector(out);
		}

		// Uses an untouched Transform, so the coordinates come back as the mesh made or was given
		// them.
		Points Texture()
		{
			Tesselator::VertexArray out(nullptr);
			mesh.GenerateFillTexture(out, Transform());
			return ToVector(out);
		}

		TesselatorMesh mesh;
};

Points
StrokeOutline(const Points& outline, int mode)
{
	Tesselator::VertexArray points(nullptr), out(nullptr);
	Fill(points, outline);
	TesselatorLine line(&points, mode);
	line.SetStrokeWidth(2.0f);
	line.GenerateStroke(out);
	return ToVector(out);
}

void
ExpectSamePoints(const Points& expected, const Points& actual)
{
	// Leaves the helper on a size mismatch, before the loop could index past the shorter list.
	ASSERT_EQ(expected.size(), actual.size());
	for (size_t i = 0; i < expected.size(); i++)
	{
		EXPECT_FLOAT_EQ(expected[i].x, actual[i].x) << i;
		EXPECT_FLOAT_EQ(expected[i].y, actual[i].y) << i;
	}
}

} // namespace

TEST(TesselatorMesh, OutlinesOfEachMode)
{
	// A strip's outline runs up the odd vertices and back down the even ones.
	Points strip = { { 0, 0 }, { 0, 10 }, { 10, 0 }, { 10, 10 }, { 20, 0 } };
	Points four(strip.begin(), strip.begin() + 4);
	ExpectSamePoints(StrokeOutline({ four[0], four[1], four[3], four[2] }, TesselatorLine::kClosed),
		Mesh(Tesselator::kTriangleStrip, four).Stroke());
	// With five vertices the walk is 0, then the odd ones 1 and 3, then the even ones from the far
	// end, 4 and 2.
	ExpectSamePoints(StrokeOutline({ strip[0], strip[1], strip[3], strip[4], strip[2] }, TesselatorLine::kClosed),
		Mesh(Tesselator::kTriangleStrip, strip).Stroke());

	Points fan = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
	ExpectSamePoints(StrokeOutline(fan, TesselatorLine::kClosed), Mesh(Tesselator::kTriangleFan, fan).Stroke());

	// Two triangles sharing a diagonal: one closed outline of 4 points.
	Points a = fan;
	Points square = { a[0], a[1], a[2], a[0], a[2], a[3] };
	// The edge between points 0 and 2 belongs to both triangles and so is not part of the outline,
	// which leaves the four sides of the square.
	ExpectSamePoints(StrokeOutline(fan, TesselatorLine::kClosed), Mesh(Tesselator::kTriangles, square).Stroke());
	ExpectSamePoints(StrokeOutline(fan, TesselatorLine::kClosed),
		Mesh(Tesselator::kIndexedTriangles, fan, { 0, 1, 2, 0, 2, 3 }).Stroke());

	// Two separate triangles: one strip, bridged by two repeated vertices.
	Points apart = { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 50, 0 }, { 60, 0 }, { 50, 10 } };
	Points first = StrokeOutline({ apart[0], apart[1], apart[2] }, TesselatorLine::kClosed);
	Points second = StrokeOutline({ apart[3], apart[4], apart[5] }, TesselatorLine::kClosed);
	Points bridged = first;
	// Repeating the last vertex of one stroke and the first of the next joins both into a single
	// strip; the triangles spanning the gap have no area and draw nothing.
	bridged.push_back(first.back());
	bridged.push_back(second.front());
	bridged.insert(bridged.end(), second.begin(), second.end());
	ExpectSamePoints(bridged, Mesh(Tesselator::kTriangles, apart).Stroke());

	// Line modes and a fan of fewer than three vertices have no triangles to outline, so they give
	// no stroke.
	EXPECT_TRUE(Mesh(Tesselator::kLineLoop, fan).Stroke().empty());
	EXPECT_TRUE(Mesh(Tesselator::kLines, fan).Stroke().empty());
	EXPECT_TRUE(Mesh(Tesselator::kTriangleFan, { fan[0], fan[1] }).Stroke().empty());
}

TEST(TesselatorMesh, StrokeNeedsBothWidths)
{
	Mesh m(Tesselator::kTriangleFan, { { 0, 0 }, { 10, 0 }, { 10, 10 } });
	m.mesh.SetInnerWidth(0.0f);
	EXPECT_TRUE(m.Stroke().empty());
	// The count is taken at width 1 whatever the current widths.
	EXPECT_EQ(8, m.mesh.GetStrokeVertexCount());
}

TEST(TesselatorMesh, StrokeCountIsCachedUntilInvalidated)
{
	Mesh m(Tesselator::kTriangleStrip, { { 0, 0 }, { 0, 10 }, { 10, 0 }, { 10, 10 } });
	EXPECT_EQ(int(m.Stroke().size()), m.mesh.GetStrokeVertexCount());
	m.mesh.GetVertices().Append(Vertex2{ 20, 5 });
	// Vertices are changed through a plain reference, so the old count stays: (4 + 1) * 2 = 10.
	// After InvalidateBounds the fifth point counts too, giving (5 + 1) * 2 = 12.
	EXPECT_EQ(10, m.mesh.GetStrokeVertexCount());
	m.mesh.InvalidateBounds();
	EXPECT_EQ(int(m.Stroke().size()), m.mesh.GetStrokeVertexCount());
	EXPECT_EQ(12, m.mesh.GetStrokeVertexCount());
}

TEST(TesselatorMesh, IndicesPastTheVerticesCutTheList)
{
	Points square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
	// Index 7 does not exist among four vertices. Its triangle is cut together with everything
	// after it, even the valid 0, 2, 3, so three indices remain.
	Mesh m(Tesselator::kIndexedTriangles, square, { 0, 1, 2, 2, 3, 7, 0, 2, 3 });
	TesselatorShape::IndexArray indices(nullptr);
	m.mesh.GenerateFillIndices(indices);
	ASSERT_EQ(3, indices.Length());
	EXPECT_EQ(2, indices[2]);
	EXPECT_EQ(Tesselator::kIndexedTriangles, m.mesh.GetFillPrimitive());

	// The outline stops at the same triangle.
	ExpectSamePoints(StrokeOutline({ square[0], square[1], square[2] }, TesselatorLine::kClosed), m.Stroke());

	Mesh valid(Tesselator::kIndexedTriangles, square, { 0, 1, 2, 0, 2, 3, 1 });
	// Emptied so that the length below counts the second mesh alone.
	indices.Empty();
	valid.mesh.GenerateFillIndices(indices);
	// When all indices are in range the list is kept whole, including the seventh, which completes
	// no triangle.
	EXPECT_EQ(7, indices.Length());
}

TEST(TesselatorMesh, TextureCoordinatesFromTheBounds)
{
	Mesh m(Tesselator::kTriangles, { { 0, 0 }, { 10, 0 }, { 0, 20 } });
	// Each coordinate is the position within the bounds divided by their size: y = 20 in a height
	// of 20 gives 1.
	ExpectSamePoints({ { 0, 0 }, { 1, 0 }, { 0, 1 } }, m.Texture());
	Rect bounds;
	m.mesh.GetSelfBounds(bounds);
	EXPECT_EQ(Rect(0, 0, 10, 20), bounds);

	Mesh vertical(Tesselator::kTriangleStrip, { { 5, 0 }, { 5, 10 }, { 5, 20 } });
	// The bounds have no width here, and u is 0 for every vertex instead of a division by zero.
	ExpectSamePoints({ { 0, 0 }, { 0, 0.5f }, { 0, 1 } }, vertical.Texture());

	// Coordinates the game gave are kept; a texture transform moves them.
	Mesh given(Tesselator::kTriangles, { { 0, 0 }, { 10, 0 }, { 0, 20 } });
	Fill(given.mesh.GetTextureCoordinates(), { { 0.5f, 0.5f }, { 1, 0.5f }, { 0.5f, 1 } });
	ExpectSamePoints({ { 0.5f, 0.5f }, { 1, 0.5f }, { 0.5f, 1 } }, given.Texture());
	Transform t;
	t.Scale(true, 2.0f, 2.0f);
	Tesselator::VertexArray moved(nullptr);
	given.mesh.GenerateFillTexture(moved, t);
	// The scale works around the centre (0.5, 0.5): 0.5 + (1 - 0.5) * 2 = 1.5, while 0.5 stays
	// where it is.
	ExpectSamePoints({ { 0.5f, 0.5f }, { 1.5f, 0.5f }, { 0.5f, 1.5f } }, ToVector(moved));

	// Moving a vertex: the bounds follow after InvalidateBounds.
	m.mesh.GetVertices()[1] = Vertex2{ 30, 0 };
	m.mesh.InvalidateBounds();
	m.mesh.GetSelfBounds(bounds);
	EXPECT_EQ(Rect(0, 0, 30, 20), bounds);
	Tesselator::VertexArray fill(nullptr);
	m.mesh.GenerateFill(fill);
	// The count reported without generating has to agree with the number of vertices actually
	// generated.
	EXPECT_EQ(m.mesh.GetFillVertexCount(), fill.Length());
}
