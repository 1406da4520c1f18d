/*
 * Feeds point lists to the polygon builder and checks its result: false for lists that enclose no
 * usable area, otherwise a filled shape. Accepted shapes are judged by their computed mass, which
 * reveals the hull without depending on vertex order.
 */
#include "Kav_PhysicsPolygon.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <math.h>

using Kav::PhysicsPolygon;

// Every refused case would abort the process inside the engine's builder.
TEST(PhysicsPolygon, RefusesWhatTheEngineWouldAbortOn)
{
	struct Case
	{
			const char* name;
			std::vector<b2Vec2> points;
	};
	// The engine welds points closer than half the slop, so a quarter leaves two distinct points
	// of three.
	const float tiny = 0.25f * b2_linearSlop;
	const Case cases[] = {
		{ "two points", { { 0, 0 }, { 1, 0 } } },
		{ "collinear", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } } },
		{ "repeated", { { 1, 1 }, { 1, 1 }, { 1, 1 } } },
		{ "welded to two", { { 0, 0 }, { tiny, 0 }, { 1, 0 } } },
		{ "sliver", { { 0, 0 }, { 1, 0 }, { 0.5f, 1e-7f } } },
		{ "NaN", { { 0, 0 }, { 1, 0 }, { NAN, 1 } } },
		{ "infinite", { { 0, 0 }, { 1, 0 }, { 0, INFINITY } } },
	};
	for (const Case& c : cases)
	{
		b2PolygonShape shape;
		EXPECT_FALSE(PhysicsPolygon::Set(c.points.data(), (int)c.points.size(), shape)) << c.name;
	}
}

TEST(PhysicsPolygon, BuildsTheHullOfTheFirstEightPoints)
{
	// A concave list: the hull drops (1, 0.5); a ninth point far away is ignored.
	const b2Vec2 points[] = {
		{ 0, 0 }, { 2, 0 }, { 1, 0.5f }, { 2, 2 }, { 0, 2 }, { 0, 2 }, { 0, 1 }, { 0, 0.5f }, { 50, 50 }
	};
	b2PolygonShape shape;
	ASSERT_TRUE(PhysicsPolygon::Set(points, 9, shape));
	b2MassData mass;
	// With density 1 the mass equals the area: the 2 by 2 square gives 4, centred at x = 1.
	shape.ComputeMass(&mass, 1.0f);
	EXPECT_NEAR(4.0f, mass.mass, 1e-4);
	EXPECT_NEAR(1.0f, mass.center.x, 1e-4);
	// The repeated corner and the two points along the left edge add no vertices.
	EXPECT_EQ(4, shape.m_count);

	// Reversed winding gives the same polygon.
	const b2Vec2 reversed[] = { { 0, 2 }, { 2, 2 }, { 2, 0 }, { 0, 0 } };
	b2PolygonShape other;
	ASSERT_TRUE(PhysicsPolygon::Set(reversed, 4, other));
	other.ComputeMass(&mass, 1.0f);
	EXPECT_NEAR(4.0f, mass.mass, 1e-4);
}
