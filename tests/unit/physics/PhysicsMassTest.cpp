/*
 * Asks the predicate whether a body could take a fixture and still have a mass sum the engine
 * accepts; unsound shapes are never attached to an empty body. One test runs a table of shapes
 * against such a body, the other repeats a refused shape after a heavier fixture is attached.
 */
#include "Kav_PhysicsMass.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

using Kav::PhysicsMass;

namespace
{

b2PolygonShape
Box(float halfSize, float x, float y)
{
	b2PolygonShape box;
	box.SetAsBox(halfSize, halfSize, b2Vec2(x, y), 0.0f);
	return box;
}

} // namespace

// Every unsound case would abort the process when the engine sums the mass.
TEST(PhysicsMass, RefusesWhatTheEngineCannotSum)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef def;
	def.type = b2_dynamicBody;
	b2Body* body = world.CreateBody(&def);

	b2CircleShape dot;
	dot.m_radius = 0.05f;
	dot.m_p.Set(-100.0f, 0.0f);
	struct Case
	{
			const char* name;
			b2PolygonShape polygon;
			// Null selects the polygon above.
			const b2Shape* shape;
			float density;
			bool isSound;
	};
	Case cases[] = {
		{ "a box at the origin", Box(0.5f, 0.0f, 0.0f), nullptr, 1.0f, true },
		{ "a box of 2 m at 100 m", Box(1.0f, 100.0f, 0.0f), nullptr, 1.0f, true },
		{ "a box of 0.13 m at 100 m", Box(0.0667f, 100.0f, 0.0f), nullptr, 0.01f, false },
		{ "a circle of 0.05 m at 100 m", b2PolygonShape(), &dot, 0.01f, false },
		{ "an inertia past the float range", Box(0.5f, 0.0f, 100.0f), nullptr, 3e38f, false },
	};
	for (Case& c : cases)
	{
		const b2Shape& shape = c.shape ? *c.shape : c.polygon;
		PhysicsMass::Added added = { &shape, c.density };
		// Rounding decides the far boxes: per unit of mass, the 2 m box has 0.67 of its own
		// inertia against 10000 about the origin, the 0.13 m box only 0.003, about three float
		// steps at that size.
		EXPECT_EQ(c.isSound, PhysicsMass::IsSound(*body, added)) << c.name;
		// Without rotation, or on bodies without mass, only a finite mass counts.
		EXPECT_TRUE(PhysicsMass::IsSound(*body, added, b2_staticBody, false)) << c.name;
		EXPECT_TRUE(PhysicsMass::IsSound(*body, added, b2_kinematicBody, false)) << c.name;
		// At 3e38 the unit box's mass is still finite, but weighting it by the 100 m offset
		// overflows even without rotation.
		EXPECT_EQ(c.density < 1e30f, PhysicsMass::IsSound(*body, added, b2_dynamicBody, true)) << c.name;
	}
}

// The body's own fixtures count: a far box beside a near one spreads the mass.
TEST(PhysicsMass, SumsWithTheBodysFixtures)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef def;
	def.type = b2_dynamicBody;
	b2Body* body = world.CreateBody(&def);
	b2PolygonShape far = Box(0.0667f, 100.0f, 0.0f);
	PhysicsMass::Added added = { &far, 0.01f };
	EXPECT_FALSE(PhysicsMass::IsSound(*body, added));

	b2PolygonShape near = Box(0.5f, 0.0f, 0.0f);
	body->CreateFixture(&near, 0.01f);
	// The 100 m separation now contributes about 1.75 of inertia, far above rounding error.
	EXPECT_TRUE(PhysicsMass::IsSound(*body, added));
	body->CreateFixture(&far, 0.01f);
	EXPECT_TRUE(PhysicsMass::IsSound(*body));
	EXPECT_GT(body->GetInertia(), 0.0f);
}
