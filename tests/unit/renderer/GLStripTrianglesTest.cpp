#include "Kav_GLStripTriangles.h"

#include "Kav_Geometry.h"

#include <gtest/gtest.h>

#include <vector>

using Kav::Geometry;
using Kav::GLStripTriangles;

// How a batch's strip reaches the driver as triangle lists: each object's
// own triangles in GL's order, joins left out, runs padded to whole pairs,
// and runs not well inside the view drawn alone.
namespace
{

// A batch strip of axis-aligned quads at the given left edges (10 wide,
// 10 high, from 10 down), joined as the renderer joins them: the last vertex of one and
// the first of the next repeated.
std::vector<Geometry::Vertex>
BatchOfQuads(const std::vector<float>& lefts)
{
	std::vector<Geometry::Vertex> strip;
	for (size_t q = 0; q < lefts.size(); q++)
	{
		Geometry::Vertex corners[4];
		for (int c = 0; c < 4; c++)
		{
			corners[c].Zero();
			corners[c].x = lefts[q] + (c >= 2 ? 10.0f : 0.0f);
			corners[c].y = (c & 1) ? 20.0f : 10.0f;
		}
		if (q > 0)
		{
			strip.push_back(strip.back());
			strip.push_back(corners[0]);
		}
		strip.insert(strip.end(), corners, corners + 4);
	}
	return strip;
}

// The indices Build made, in order.
std::vector<uint32_t>
IndicesOf(const GLStripTriangles& triangles)
{
	std::vector<uint32_t> indices;
	for (size_t i = 0; i < triangles.GetIndexCount(); i++)
	{
		indices.push_back(triangles.GetIndex(i));
	}
	return indices;
}

// Content 0..100 across and down onto clip space, y down, as the renderer's
// orthographic view.
const float kView[16] = {
	0.02f,
	0.0f,
	0.0f,
	0.0f,
	0.0f,
	-0.02f,
	0.0f,
	0.0f,
	0.0f,
	0.0f,
	-2.0f,
	0.0f,
	-1.0f,
	1.0f,
	-1.0f,
	1.0f,
};

} // namespace

TEST(GLStripTrianglesTest, QuadsBecomeTrianglePairsInTheStripsOrder)
{
	std::vector<Geometry::Vertex> strip = BatchOfQuads({ 10.0f, 40.0f });
	GLStripTriangles triangles;
	triangles.Build(strip.data(), sizeof(Geometry::Vertex), 0, uint32_t(strip.size()), kView);
	// Vertices 0-3 and 6-9; 4 and 5 are the join.
	EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 2, 1, 3, 6, 7, 8, 8, 7, 9 }), IndicesOf(triangles));
	EXPECT_EQ(std::vector<size_t>({ 12 }), triangles.GetDrawSizes());
}

// A strip whose one piece has an odd count of triangles is padded with a
// triangle of no area, so that the next piece's pair starts even.
TEST(GLStripTrianglesTest, OddRunsArePaddedToWholePairs)
{
	std::vector<Geometry::Vertex> strip = BatchOfQuads({ 10.0f, 40.0f });
	// A fifth vertex before the join makes the first piece three triangles.
	Geometry::Vertex extra = strip[3];
	extra.x += 5.0f;
	strip.insert(strip.begin() + 4, extra);
	strip[5] = extra;
	GLStripTriangles triangles;
	triangles.Build(strip.data(), sizeof(Geometry::Vertex), 0, uint32_t(strip.size()), kView);
	// Vertices 0-4, the join 5-6, then 7-10 (the second piece starts at an
	// odd triangle of the strip, so GL's order starts it with 8, 7).
	EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 2, 1, 3, 2, 3, 4, 5, 5, 5, 8, 7, 9, 8, 9, 10 }), IndicesOf(triangles));
	EXPECT_EQ(std::vector<size_t>({ 18 }), triangles.GetDrawSizes());
}

// Runs well inside the view share draws of at most kMaxDrawIndices; a run
// reaching outside the view (or onto its edge) is drawn alone; without a
// view every run counts as inside.
TEST(GLStripTrianglesTest, RunsOutsideTheViewAreDrawnAlone)
{
	const size_t kMax = GLStripTriangles::kMaxDrawIndices;
	struct Case
	{
			const char* name;
			std::vector<float> lefts;
			bool withView;
			std::vector<size_t> sizes;
	};
	std::vector<float> many;
	for (int i = 0; i < 200; i++)
	{
		many.push_back(float(5 + i % 80));
	}
	const Case cases[] = {
		{ "all inside", { 10.0f, 20.0f, 30.0f }, true, { 18 } },
		{ "one across the right edge", { 10.0f, 95.0f, 30.0f, 40.0f }, true, { 6, 6, 12 } },
		{ "on the left edge", { 0.0f, 20.0f }, true, { 6, 6 } },
		{ "first and last outside", { -5.0f, 20.0f, 30.0f, 200.0f }, true, { 6, 12, 6 } },
		{ "no view", { -5.0f, 20.0f, 200.0f }, false, { 18 } },
		{ "more than one draw holds", many, true, { kMax, 200 * 6 - kMax } },
	};
	for (const Case& c : cases)
	{
		std::vector<Geometry::Vertex> strip = BatchOfQuads(c.lefts);
		GLStripTriangles triangles;
		triangles.Build(strip.data(), sizeof(Geometry::Vertex), 0, uint32_t(strip.size()), c.withView ? kView : nullptr);
		EXPECT_EQ(c.sizes, triangles.GetDrawSizes()) << c.name;
	}
}
