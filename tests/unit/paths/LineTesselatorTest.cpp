#include "Kav_TesselatorLine.h"

#include "TesselatorTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Kav;
using namespace TesselatorTest;

namespace
{

Points
Stroke(const Points& points, int mode, float inner, float outer)
{
	Tesselator::VertexArray input(nullptr), out(nullptr);
	Fill(input, points);
	TesselatorLine line(&input, mode);
	line.SetInnerWidth(inner);
	line.SetOuterWidth(outer);
	line.GenerateStroke(out);
	return ToVector(out);
}

// A segment from the origin along +x, then one of the given length leaving
// (10, 0) after turning by the given angle (degrees, towards +y).
Points
Turn(float degrees, float nextLength)
{
	float radians = degrees * 3.14159265f / 180.0f;
	return { { 0, 0 }, { 10, 0 }, { 10 + nextLength * cosf(radians), nextLength * sinf(radians) } };
}

} // namespace

TEST(TesselatorLine, FlatEndsAndStraightRuns)
{
	Points two = Stroke({ { 0, 0 }, { 10, 0 } }, TesselatorLine::kOpen, 1, 2);
	ASSERT_EQ(4u, two.size());
	// The normal (d.y, -d.x) points to -y: the inner side.
	EXPECT_FLOAT_EQ(-1, two[0].y);
	EXPECT_FLOAT_EQ(2, two[1].y);
	EXPECT_FLOAT_EQ(10, two[2].x);
	EXPECT_FLOAT_EQ(-1, two[2].y);

	EXPECT_EQ(4u, Stroke({ { 0, 0 }, { 5, 0 }, { 10, 0 } }, TesselatorLine::kOpen, 1, 1).size());
	EXPECT_TRUE(Stroke({ { 0, 0 } }, TesselatorLine::kOpen, 1, 1).empty());
	EXPECT_TRUE(Stroke({ { 0, 0 }, { 1, 0 } }, TesselatorLine::kClosed, 1, 1).empty());
}

TEST(TesselatorLine, JoinKindsFollowTheTurn)
{
	const float i = 1.0f, o = 2.0f;
	const Vertex2 corner = { 10, 0 };

	// Right angle: one mitred pair at i and o times sqrt 2.
	Points right = Stroke(Turn(90, 10), TesselatorLine::kOpen, i, o);
	ASSERT_EQ(6u, right.size());
	EXPECT_NEAR(i * sqrtf(2), Distance(right[2], corner), 1e-4f);
	EXPECT_NEAR(o * sqrtf(2), Distance(right[3], corner), 1e-4f);

	// 160 degrees with a long next segment: four join vertices, the bevelled
	// side keeping its own width, the mitred side longer than its width.
	Points sharp = Stroke(Turn(160, 100), TesselatorLine::kOpen, i, o);
	ASSERT_EQ(8u, sharp.size());
	EXPECT_NEAR(i, Distance(sharp[2], corner), 1e-4f);
	EXPECT_NEAR(i, Distance(sharp[4], corner), 1e-4f);
	EXPECT_GT(Distance(sharp[3], corner), o * 5);
	EXPECT_FLOAT_EQ(sharp[3].x, sharp[5].x);

	// The same turn the other way round puts the mitre on the inner side.
	Points mirrored = Stroke(Turn(-160, 100), TesselatorLine::kOpen, i, o);
	ASSERT_EQ(8u, mirrored.size());
	EXPECT_GT(Distance(mirrored[2], corner), i * 5);
	EXPECT_NEAR(o, Distance(mirrored[3], corner), 1e-4f);
	EXPECT_NEAR(o, Distance(mirrored[5], corner), 1e-4f);

	// Next segment shorter than the mitre: two bevel pairs at the plain widths.
	Points shortNext = Stroke(Turn(160, 2), TesselatorLine::kOpen, i, o);
	ASSERT_EQ(8u, shortNext.size());
	for (int k = 2; k < 6; k++)
	{
		EXPECT_NEAR(k % 2 == 0 ? i : o, Distance(shortNext[k], corner), 1e-4f) << k;
	}

	// A hairpin past 174 degrees is always bevelled.
	Points hairpin = Stroke(Turn(178, 100), TesselatorLine::kOpen, i, o);
	ASSERT_EQ(8u, hairpin.size());
	EXPECT_NEAR(o, Distance(hairpin[3], corner), 1e-4f);
}

TEST(TesselatorLine, ClosedSquare)
{
	Points square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
	Points s = Stroke(square, TesselatorLine::kClosed, 1, 1);
	ASSERT_EQ(10u, s.size());
	EXPECT_FLOAT_EQ(s[0].x, s[8].x);
	EXPECT_FLOAT_EQ(s[0].y, s[8].y);
	EXPECT_FLOAT_EQ(s[1].x, s[9].x);
	EXPECT_FLOAT_EQ(s[1].y, s[9].y);
	// The first pair is the join at the last point (0, 10).
	EXPECT_NEAR(sqrtf(2), Distance(s[0], square[3]), 1e-4f);
}

TEST(TesselatorLine, CoincidentPointsAreDropped)
{
	Points clean = Stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, TesselatorLine::kOpen, 1, 1);
	Points repeated = Stroke({ { 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 1e-8f }, { 10, 10 }, { 10, 10 } },
		TesselatorLine::kOpen, 1, 1);
	ASSERT_EQ(clean.size(), repeated.size());
	ASSERT_TRUE(AllFinite(repeated));
	for (size_t k = 0; k < clean.size(); k++)
	{
		EXPECT_FLOAT_EQ(clean[k].x, repeated[k].x);
		EXPECT_FLOAT_EQ(clean[k].y, repeated[k].y);
	}

	// A closed ring given with its first point repeated at the end.
	Points ring = Stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, TesselatorLine::kClosed, 1, 1);
	Points repeatedEnd = Stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, TesselatorLine::kClosed, 1, 1);
	EXPECT_EQ(ring.size(), repeatedEnd.size());
	EXPECT_TRUE(AllFinite(repeatedEnd));

	EXPECT_TRUE(Stroke({ { 3, 3 }, { 3, 3 }, { 3, 3 } }, TesselatorLine::kOpen, 1, 1).empty());
	EXPECT_TRUE(Stroke({ { 3, 3 }, { 3, 3 }, { 3, 3 } }, TesselatorLine::kClosed, 1, 1).empty());
}

TEST(TesselatorLine, NotANumberEndsNothingBadly)
{
	EXPECT_TRUE(Stroke({ { NAN, 0 }, { 10, 0 } }, TesselatorLine::kOpen, 1, 1).empty());
	Points open = Stroke({ { 0, 0 }, { 10, 0 }, { NAN, NAN }, { 20, 5 } }, TesselatorLine::kOpen, 1, 1);
	EXPECT_GE(open.size(), 4u);
	Points closed = Stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { NAN, 3 } }, TesselatorLine::kClosed, 1, 1);
	EXPECT_TRUE(closed.empty());
}
