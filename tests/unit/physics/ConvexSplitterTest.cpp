#include "Kav_ConvexSplitter.h"

#include <gtest/gtest.h>

#include <math.h>

using Kav::ConvexSplitter;
using Kav::Vertex2;

namespace
{

typedef ConvexSplitter::Polygon Polygon;

// Clockwise on screen (y down): the winding outlines must have.
const Polygon kSquare = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
// An L: the concave corner is (5, 5).
const Polygon kL = { { 0, 0 }, { 5, 0 }, { 5, 5 }, { 10, 5 }, { 10, 10 }, { 0, 10 } };

double
Area(const Polygon& p)
{
	double a = 0;
	for (size_t i = 0; i < p.size(); i++)
	{
		const Vertex2& u = p[i];
		const Vertex2& v = p[(i + 1) % p.size()];
		a += (double)u.x * v.y - (double)v.x * u.y;
	}
	return fabs(a) * 0.5;
}

bool
IsConvex(const Polygon& p)
{
	for (size_t i = 0; i < p.size(); i++)
	{
		if (ConvexSplitter::Det(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0f)
		{
			return false;
		}
	}
	return true;
}

double
TotalArea(const std::vector<Polygon>& pieces)
{
	double total = 0;
	for (const Polygon& piece : pieces)
	{
		total += Area(piece);
	}
	return total;
}

} // namespace

TEST(ConvexSplitter, ValidateTellsWindingAndCrossings)
{
	struct Case
	{
			const char* name;
			Polygon points;
			int expected;
	};
	const Case cases[] = {
		{ "square", kSquare, ConvexSplitter::kValid },
		{ "L", kL, ConvexSplitter::kValid },
		{ "reversed square", Polygon(kSquare.rbegin(), kSquare.rend()), ConvexSplitter::kWrongWinding },
		{ "reversed L", Polygon(kL.rbegin(), kL.rend()), ConvexSplitter::kWrongWinding },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, ConvexSplitter::Validate(c.points)) << c.name;
	}
	// A figure eight: two of its edges cross.
	const Polygon eight = { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } };
	EXPECT_NE(0, ConvexSplitter::Validate(eight) & ConvexSplitter::kCrossing);
}

TEST(ConvexSplitter, ConvexOutlineIsOnePieceUnchanged)
{
	std::vector<Polygon> pieces;
	ConvexSplitter::CalcShapes(kSquare, pieces);
	ASSERT_EQ(1u, pieces.size());
	ASSERT_EQ(kSquare.size(), pieces[0].size());
	for (size_t i = 0; i < kSquare.size(); i++)
	{
		EXPECT_FLOAT_EQ(kSquare[i].x, pieces[0][i].x);
		EXPECT_FLOAT_EQ(kSquare[i].y, pieces[0][i].y);
	}
}

TEST(ConvexSplitter, LSplitsAtItsCornerIntoTwoConvexPieces)
{
	std::vector<Polygon> pieces;
	ConvexSplitter::CalcShapes(kL, pieces);
	ASSERT_EQ(2u, pieces.size());
	for (const Polygon& piece : pieces)
	{
		EXPECT_TRUE(IsConvex(piece));
		EXPECT_GE(piece.size(), 3u);
		// The hit point matches a vertex: no piece holds a point twice.
		for (size_t i = 0; i < piece.size(); i++)
		{
			EXPECT_FALSE(ConvexSplitter::PointsMatch(piece[i], piece[(i + 1) % piece.size()]));
		}
	}
	EXPECT_NEAR(75.0, TotalArea(pieces), 1e-3);
	// The cut follows the edge (5,0)-(5,5) on to the bottom edge at (5, 10).
	bool cutFound = false;
	for (const Vertex2& v : pieces[0])
	{
		cutFound = cutFound || (fabsf(v.x - 5) < 0.01f && fabsf(v.y - 10) < 0.01f);
	}
	EXPECT_TRUE(cutFound);
}

namespace
{

// A comb whose teeth each add a concave corner: 4 points a tooth and 2 more.
Polygon
Comb(int teeth)
{
	Polygon comb;
	for (int i = 0; i < teeth; i++)
	{
		comb.push_back({ i * 10.0f, 0.0f });
		comb.push_back({ i * 10.0f + 5.0f, 0.0f });
		comb.push_back({ i * 10.0f + 5.0f, 20.0f });
		comb.push_back({ i * 10.0f + 10.0f, 20.0f });
	}
	comb.push_back({ teeth * 10.0f, 40.0f });
	comb.push_back({ 0.0f, 40.0f });
	return comb;
}

} // namespace

TEST(ConvexSplitter, CombSplitsIntoConvexPiecesCoveringIt)
{
	Polygon comb = Comb(30);
	ASSERT_EQ(0, ConvexSplitter::Validate(comb));
	std::vector<Polygon> pieces;
	ConvexSplitter::CalcShapes(comb, pieces);
	EXPECT_GE(pieces.size(), 31u);
	for (const Polygon& piece : pieces)
	{
		EXPECT_TRUE(IsConvex(piece));
	}
	EXPECT_NEAR(Area(comb), TotalArea(pieces), 1e-2);
}

// Past the walk limit pieces lose points; the split must still end and stay
// inside its polygons (the sanitizers watch the second part).
TEST(ConvexSplitter, OutlinesPastTheLimitsEnd)
{
	std::vector<Polygon> pieces;
	testing::internal::CaptureStdout();
	ConvexSplitter::CalcShapes(Comb(80), pieces);
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_FALSE(pieces.empty());
	size_t first = log.find("had to be cut short");
	if (first != std::string::npos)
	{
		EXPECT_EQ(std::string::npos, log.find("had to be cut short", first + 1)) << "warned more than once";
	}
	// An outline the split cannot cut along (it fails Validate) is kept whole.
	pieces.clear();
	const Polygon reversedL(kL.rbegin(), kL.rend());
	ConvexSplitter::CalcShapes(reversedL, pieces);
	EXPECT_FALSE(pieces.empty());
}

TEST(ConvexSplitter, SupportOperations)
{
	Vertex2 hit;
	EXPECT_TRUE(ConvexSplitter::HitSegment({ 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, hit));
	EXPECT_NEAR(5.0f, hit.x, 1e-4);
	EXPECT_NEAR(5.0f, hit.y, 1e-4);
	EXPECT_FALSE(ConvexSplitter::HitSegment({ 0, 0 }, { 1, 1 }, { 0, 10 }, { 10, 0 }, hit));
	// The ray from (0,0) through (1,1) reaches the far segment beyond b.
	EXPECT_TRUE(ConvexSplitter::HitRay({ 0, 0 }, { 1, 1 }, { 0, 10 }, { 10, 0 }, hit));
	EXPECT_FALSE(ConvexSplitter::HitRay({ 1, 1 }, { 0, 0 }, { 0, 10 }, { 10, 0 }, hit));
	EXPECT_TRUE(ConvexSplitter::PointsMatch({ 1, 1 }, { 1.05f, 0.95f }));
	EXPECT_FALSE(ConvexSplitter::PointsMatch({ 1, 1 }, { 1.2f, 1 }));
	EXPECT_TRUE(ConvexSplitter::IsOnSegment({ 5, 0.05f }, { 0, 0 }, { 10, 0 }));
	EXPECT_FALSE(ConvexSplitter::IsOnSegment({ 11, 0 }, { 0, 0 }, { 10, 0 }));
	EXPECT_TRUE(ConvexSplitter::IsOnSegment({ 0.05f, 5 }, { 0, 0 }, { 0, 10 }));
}
