#include "Kav_ParticleSolver.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <vector>

using Kav::ParticleSolver;

namespace
{

struct Recorder : public ParticleSolver::MContactListener
{
	std::vector<ParticleSolver::FixtureContact> began;
	std::vector<ParticleSolver::FixtureContact> ended;
	void BeginContact(const ParticleSolver::FixtureContact& c) override { began.push_back(c); }
	void EndContact(const ParticleSolver::FixtureContact& c) override { ended.push_back(c); }
};

// A world with gravity +y (down on screen) and a ground box whose top is y = 0.
class ParticleSolverTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			b2BodyDef def;
			ground = world.CreateBody(&def);
			b2PolygonShape box;
			box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 1.0f), 0.0f);
			groundFixture = ground->CreateFixture(&box, 0.0f);
		}

		void Run(ParticleSolver& solver, int steps, ParticleSolver::MContactListener* listener = nullptr)
		{
			for (int i = 0; i < steps; i++)
			{
				world.Step(1.0f / 60.0f, 8, 3);
				solver.Step(1.0f / 60.0f, listener);
			}
		}

		b2World world{ b2Vec2(0.0f, 9.8f) };
		b2Body* ground = nullptr;
		b2Fixture* groundFixture = nullptr;
};

ParticleSolver::Def
SmallDef()
{
	ParticleSolver::Def def;
	def.radius = 0.1f;
	return def;
}

} // namespace

TEST_F(ParticleSolverTest, GroupFillsTheShapeOnAGridOfThreeQuarterDiameters)
{
	ParticleSolver solver(world, SmallDef());
	b2PolygonShape box;
	box.SetAsBox(0.6f, 0.3f);
	const b2Shape* shapes[] = { &box };
	ParticleSolver::GroupDef def;
	def.position = b2Vec2(0.0f, -2.0f);
	def.shapes = shapes;
	def.shapeCount = 1;
	solver.CreateGroup(def);
	// 1.2 × 0.6 m on a grid of 0.15 m: 9 × 4 points, the edges included.
	EXPECT_EQ(solver.GetCount(), 36);
	for (int i = 0; i < solver.GetCount(); i++)
	{
		EXPECT_TRUE(box.TestPoint(b2Transform(def.position, b2Rot(0.0f)), solver.GetPosition(i)));
		EXPECT_EQ(solver.GetGroup(i), 1);
	}
}

TEST_F(ParticleSolverTest, WaterComesToRestAboveTheGroundAndReportsContacts)
{
	ParticleSolver solver(world, SmallDef());
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.25f);
	const b2Shape* shapes[] = { &box };
	ParticleSolver::GroupDef def;
	def.flags = ParticleSolver::kFixtureContactListener;
	def.position = b2Vec2(0.0f, -1.0f);
	def.shapes = shapes;
	def.shapeCount = 1;
	solver.CreateGroup(def);
	int count = solver.GetCount();
	ASSERT_GT(count, 0);

	Recorder recorder;
	Run(solver, 300, &recorder);
	EXPECT_EQ(solver.GetCount(), count);
	float speed = 0.0f;
	for (int i = 0; i < count; i++)
	{
		EXPECT_LT(solver.GetPosition(i).y, 0.0f) << i;
		speed = std::max(speed, solver.GetVelocity(i).Length());
	}
	EXPECT_LT(speed, 1.0f);
	ASSERT_FALSE(recorder.began.empty());
	EXPECT_EQ(recorder.began[0].fixture, groundFixture);
	EXPECT_LT(recorder.began[0].normal.y, -0.5f);
}

TEST_F(ParticleSolverTest, OnlyListeningParticlesReportAndDestructionEndsContacts)
{
	ParticleSolver solver(world, SmallDef());
	ParticleSolver::ParticleDef quiet;
	quiet.position = b2Vec2(0.0f, -0.05f);
	solver.CreateParticle(quiet);
	ParticleSolver::ParticleDef loud = quiet;
	loud.position.x = 1.0f;
	loud.flags = ParticleSolver::kFixtureContactListener;
	solver.CreateParticle(loud);

	Recorder recorder;
	Run(solver, 2, &recorder);
	ASSERT_EQ(recorder.began.size(), 1u);
	EXPECT_EQ(recorder.began[0].index, 1);

	solver.DestroyParticle(1);
	Run(solver, 1, &recorder);
	EXPECT_EQ(solver.GetCount(), 1);
	EXPECT_EQ(recorder.ended.size(), 1u);
}

TEST_F(ParticleSolverTest, DynamicBodiesArePushedByParticles)
{
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	bd.position = b2Vec2(0.0f, -3.0f);
	bd.gravityScale = 0.0f;
	b2Body* body = world.CreateBody(&bd);
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	body->CreateFixture(&box, 1.0f);

	ParticleSolver::Def sd = SmallDef();
	sd.gravityScale = 0.0f;
	sd.density = 10.0f;
	ParticleSolver solver(world, sd);
	for (int i = 0; i < 5; i++)
	{
		ParticleSolver::ParticleDef pd;
		pd.position = b2Vec2(-0.8f, -3.2f + 0.1f * i);
		pd.velocity = b2Vec2(10.0f, 0.0f);
		solver.CreateParticle(pd);
	}
	Run(solver, 5);
	EXPECT_GT(body->GetLinearVelocity().x, 0.01f);
}

TEST_F(ParticleSolverTest, WallsStayAndLifetimesMaxCountAndPause)
{
	ParticleSolver::Def sd = SmallDef();
	sd.maxCount = 3;
	ParticleSolver solver(world, sd);
	ParticleSolver::ParticleDef wall;
	wall.flags = ParticleSolver::kWall;
	wall.position = b2Vec2(5.0f, -5.0f);
	EXPECT_EQ(solver.CreateParticle(wall), 0);
	ParticleSolver::ParticleDef shortLived;
	shortLived.position = b2Vec2(0.0f, -5.0f);
	shortLived.lifetime = 0.1f;
	EXPECT_EQ(solver.CreateParticle(shortLived), 1);
	EXPECT_EQ(solver.CreateParticle(shortLived), 2);
	EXPECT_EQ(solver.CreateParticle(shortLived), -1);

	solver.SetPaused(true);
	Run(solver, 20);
	EXPECT_EQ(solver.GetCount(), 3);
	EXPECT_EQ(solver.GetPosition(1).y, -5.0f);

	solver.SetPaused(false);
	Run(solver, 10);
	ASSERT_EQ(solver.GetCount(), 1);
	EXPECT_EQ(solver.GetPosition(0), b2Vec2(5.0f, -5.0f));
}

TEST_F(ParticleSolverTest, DestroyInShapeRayCastAndQuery)
{
	ParticleSolver solver(world, SmallDef());
	for (int i = 0; i < 10; i++)
	{
		ParticleSolver::ParticleDef pd;
		pd.position = b2Vec2((float)i, -5.0f);
		solver.CreateParticle(pd);
	}
	std::vector<int> found;
	solver.QueryAABB(b2Vec2(2.5f, -6.0f), b2Vec2(5.5f, -4.0f), found);
	EXPECT_EQ(found, (std::vector<int>{ 3, 4, 5 }));

	struct Closest : public ParticleSolver::MRayCastCallback
	{
		int index = -1;
		float ReportParticle(int i, const b2Vec2&, const b2Vec2&, float fraction) override
		{
			index = i;
			return fraction;
		}
	} closest;
	solver.RayCast(closest, b2Vec2(20.0f, -5.0f), b2Vec2(-20.0f, -5.0f));
	EXPECT_EQ(closest.index, 9);

	b2CircleShape circle;
	circle.m_radius = 1.5f;
	EXPECT_EQ(solver.DestroyParticlesInShape(circle, b2Transform(b2Vec2(0.0f, -5.0f), b2Rot(0.0f))), 2);
	EXPECT_EQ(solver.GetCount(), 8);
	EXPECT_EQ(solver.GetPosition(0).x, 2.0f);
}

TEST_F(ParticleSolverTest, SpringGroupsHoldTheirShape)
{
	ParticleSolver::Def sd = SmallDef();
	sd.gravityScale = 0.0f;
	ParticleSolver solver(world, sd);
	b2PolygonShape box;
	box.SetAsBox(0.3f, 0.3f);
	const b2Shape* shapes[] = { &box };
	ParticleSolver::GroupDef def;
	def.flags = ParticleSolver::kSpring;
	def.position = b2Vec2(0.0f, -5.0f);
	def.shapes = shapes;
	def.shapeCount = 1;
	solver.CreateGroup(def);
	float before = b2Distance(solver.GetPosition(0), solver.GetPosition(1));
	// Pull one particle away: the spring brings it back.
	solver.SetVelocity(0, b2Vec2(-3.0f, 0.0f));
	Run(solver, 120);
	EXPECT_NEAR(b2Distance(solver.GetPosition(0), solver.GetPosition(1)), before, 0.05f);
}
