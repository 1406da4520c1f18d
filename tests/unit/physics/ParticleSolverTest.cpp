/*
 * Checks the particle solver on top of a real Box2D world with gravity pointing to +y, so points
 * above the ground have negative y. Tests build a solver on the shared world, add particles or
 * groups, and advance both together through Run(), which steps the world before the solver. Many
 * tests are tables that run one scene with and without a flag, with distances and speeds chosen so
 * that the two outcomes lie far apart. Listeners and filters record what the solver reports for
 * later comparison.
 */
#include "Kav_ParticleSolver.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <vector>

using Kav::ParticleSolver;

namespace
{

// Stores copies of the contacts, so they can be examined after the steps that reported them.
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
		// The box has half extents of 20 and 1 about (0, 1), so it fills y = 0 to 2 and its top is
		// the line y = 0.
		void SetUp() override
		{
			b2BodyDef def;
			ground = world.CreateBody(&def);
			b2PolygonShape box;
			box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 1.0f), 0.0f);
			groundFixture = ground->CreateFixture(&box, 0.0f);
		}

		// The world moves first, so the solver meets the bodies where this step has left them.
		// Sixty steps make one second.
		void Run(ParticleSolver& solver, int steps, ParticleSolver::MContactListener* listener = nullptr)
		{
			for (int i = 0; i < steps; i++)
			{
				world.Step(1.0f / 60.0f, 8, 3);
				solver.Step(1.0f / 60.0f, listener);
			}
		}

		// Solvers are locals of the tests and refer to this world, so they are gone before the
		// fixture destroys it.
		b2World world{ b2Vec2(0.0f, 9.8f) };
		b2Body* ground = nullptr;
		b2Fixture* groundFixture = nullptr;
};

// A radius of 0.1 makes the diameter 0.2 and the group grid 0.75 * 0.2 = 0.15, the spacing used
// throughout these tests.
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
		// Group numbers start at 1; 0 means that a particle has no group.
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
	// Without this flag the particles would settle just the same, but the recorder would stay
	// empty.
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
	// With y pointing down, a negative y means that the normal points up, from the ground towards
	// the particle.
	EXPECT_LT(recorder.began[0].normal.y, -0.5f);
}

TEST_F(ParticleSolverTest, OnlyListeningParticlesReportAndDestructionEndsContacts)
{
	ParticleSolver solver(world, SmallDef());
	ParticleSolver::ParticleDef quiet;
	// Only 0.05 above the ground with a radius of 0.1, so both particles touch it from the start.
	// They are 1 m apart and do not meet each other.
	quiet.position = b2Vec2(0.0f, -0.05f);
	solver.CreateParticle(quiet);
	ParticleSolver::ParticleDef loud = quiet;
	loud.position.x = 1.0f;
	loud.flags = ParticleSolver::kFixtureContactListener;
	solver.CreateParticle(loud);

	Recorder recorder;
	Run(solver, 2, &recorder);
	// One entry after two steps also shows that a lasting contact is reported once, not at each
	// step.
	ASSERT_EQ(recorder.began.size(), 1u);
	EXPECT_EQ(recorder.began[0].index, 1);

	solver.DestroyParticle(1);
	// The step lets the solver remove the destroyed particle and report the end of its contact.
	Run(solver, 1, &recorder);
	EXPECT_EQ(solver.GetCount(), 1);
	EXPECT_EQ(recorder.ended.size(), 1u);
}

TEST_F(ParticleSolverTest, DynamicBodiesArePushedByParticles)
{
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	bd.position = b2Vec2(0.0f, -3.0f);
	// Neither the body nor the particles feel gravity, so any sideways speed of the body must come
	// from the particles.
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
		// A column 0.3 m to the left of the body's face at x = -0.5. At 10 m/s the particles could
		// travel about 0.83 m in the five steps, enough to reach it.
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
	// CreateParticle returns the new index, or -1 once maxCount is reached, as the fourth call
	// shows.
	EXPECT_EQ(solver.CreateParticle(wall), 0);
	ParticleSolver::ParticleDef shortLived;
	shortLived.position = b2Vec2(0.0f, -5.0f);
	shortLived.lifetime = 0.1f;
	EXPECT_EQ(solver.CreateParticle(shortLived), 1);
	EXPECT_EQ(solver.CreateParticle(shortLived), 2);
	EXPECT_EQ(solver.CreateParticle(shortLived), -1);

	solver.SetPaused(true);
	// Twenty steps last a third of a second, well over the 0.1 s lifetime. All three particles
	// survive and none falls, so a pause stops ageing as well as motion.
	Run(solver, 20);
	EXPECT_EQ(solver.GetCount(), 3);
	EXPECT_EQ(solver.GetPosition(1).y, -5.0f);

	solver.SetPaused(false);
	// Ten steps are about 0.17 s, enough for both short lives to end. The wall particle remains at
	// exactly its starting point in spite of gravity.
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

	// Returning the fraction shortens the ray to the hit just reported, so later reports can only
	// be nearer and the last index kept is the closest. The ray starts at x = 20 and runs left, so
	// particle 9 is the first in its way.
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
	// The circle reaches from x = -1.5 to 1.5 and so takes the particles at 0 and 1. They are gone
	// without a step, and the rest move down: the particle at x = 2 now has index 0.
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
	// Two seconds: left to itself, a particle at 3 m/s would be 6 m away by then.
	Run(solver, 120);
	EXPECT_NEAR(b2Distance(solver.GetPosition(0), solver.GetPosition(1)), before, 0.05f);
}

namespace
{

// Keeps index pairs and single indices just as they are reported. Indices shift when particles are
// removed, so each entry holds only for the moment of its report.
struct Listener : public ParticleSolver::MContactListener, public ParticleSolver::MDestructionListener
{
		std::vector<std::pair<int, int>> began;
		std::vector<std::pair<int, int>> ended;
		std::vector<int> goodbyes;
		void BeginContact(const ParticleSolver::FixtureContact&) override {}
		void EndContact(const ParticleSolver::FixtureContact&) override {}
		void BeginContact(const ParticleSolver::ParticleContact& c) override { began.push_back(std::make_pair(c.a, c.b)); }
		void EndContact(int a, int b) override { ended.push_back(std::make_pair(a, b)); }
		void SayGoodbye(int index) override { goodbyes.push_back(index); }
};

// Without gravity, motion comes only from the starting velocities and the effect under test.
ParticleSolver::Def
WeightlessDef()
{
	ParticleSolver::Def def = SmallDef();
	def.gravityScale = 0.0f;
	return def;
}

// A box group of half-extents hx, hy at (x, y).
int
AddBox(ParticleSolver& solver, float x, float y, float hx, float hy, uint32_t flags, uint32_t groupFlags, b2Vec2 velocity = b2Vec2(0.0f, 0.0f), float angularVelocity = 0.0f)
{
	b2PolygonShape box;
	box.SetAsBox(hx, hy);
	const b2Shape* shapes[] = { &box };
	ParticleSolver::GroupDef def;
	def.flags = flags;
	def.groupFlags = groupFlags;
	def.position = b2Vec2(x, y);
	def.linearVelocity = velocity;
	def.angularVelocity = angularVelocity;
	def.shapes = shapes;
	def.shapeCount = 1;
	return solver.CreateGroup(def);
}

// Returns the index of the new particle.
int
AddParticle(ParticleSolver& solver, float x, float y, uint32_t flags, b2Vec2 velocity = b2Vec2(0.0f, 0.0f))
{
	ParticleSolver::ParticleDef def;
	def.flags = flags;
	def.position = b2Vec2(x, y);
	def.velocity = velocity;
	return solver.CreateParticle(def);
}

} // namespace

TEST_F(ParticleSolverTest, ParticlePairsAreReportedOnlyForListeningParticles)
{
	const struct
	{
			uint32_t flagsA;
			uint32_t flagsB;
			size_t pairs;
	} cases[] = {
		{ 0, 0, 0 },
		{ ParticleSolver::kParticleContactListener, 0, 1 },
		{ 0, ParticleSolver::kParticleContactListener, 1 },
		{ ParticleSolver::kFixtureContactListener, ParticleSolver::kFixtureContactListener, 0 },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		AddParticle(solver, 0.0f, -5.0f, c.flagsA);
		// The first two particles are 0.15 apart, less than the diameter of 0.2, so they touch.
		// The third is nearly 3 m away and must not appear in any pair.
		AddParticle(solver, 0.15f, -5.0f, c.flagsB);
		AddParticle(solver, 3.0f, -5.0f, c.flagsA);
		Listener listener;
		Run(solver, 2, &listener);
		// It is enough for either particle of a pair to listen, and listening for fixture contacts
		// does not count.
		ASSERT_EQ(listener.began.size(), c.pairs) << c.flagsA << " " << c.flagsB;
		EXPECT_TRUE(listener.ended.empty());
		solver.DestroyParticle(1);
		Run(solver, 1, &listener);
		EXPECT_EQ(listener.ended.size(), c.pairs);
		if (c.pairs)
		{
			EXPECT_EQ(listener.began[0], std::make_pair(0, 1));
			// The end is reported under the indices the pair had before the removal, although the
			// third particle has since moved down to index 1.
			EXPECT_EQ(listener.ended[0], std::make_pair(0, 1));
		}
	}
}

TEST_F(ParticleSolverTest, DestructionListenerHearsFlaggedParticlesThatAskedForIt)
{
	// The ways a particle can go: its lifetime runs out, it is destroyed with or without asking
	// for the listener to be told, or it lies in a shape that is cleared.
	enum How
	{
		kByAge,
		kAsking,
		kQuietly,
		kInShape
	};
	const struct
	{
			uint32_t flags;
			How how;
			bool told;
	} cases[] = {
		{ ParticleSolver::kDestructionListener, kByAge, true },
		{ ParticleSolver::kDestructionListener, kAsking, true },
		{ ParticleSolver::kDestructionListener, kQuietly, false },
		{ ParticleSolver::kDestructionListener, kInShape, false },
		{ 0, kByAge, false },
		{ 0, kAsking, false },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		Listener listener;
		solver.SetDestructionListener(&listener);
		AddParticle(solver, 0.0f, -5.0f, 0);
		ParticleSolver::ParticleDef def;
		def.flags = c.flags;
		def.position = b2Vec2(2.0f, -5.0f);
		// 0.05 s is three steps, so the five steps below are enough for it to run out.
		def.lifetime = c.how == kByAge ? 0.05f : 0.0f;
		solver.CreateParticle(def);
		if (c.how == kAsking || c.how == kQuietly)
		{
			// The second argument asks for the listener to be told. The flag alone is not enough
			// here, and neither is the argument without the flag.
			solver.DestroyParticle(1, c.how == kAsking);
		}
		else if (c.how == kInShape)
		{
			b2CircleShape circle;
			circle.m_radius = 0.5f;
			solver.DestroyParticlesInShape(circle, b2Transform(def.position, b2Rot(0.0f)));
		}
		Run(solver, 5);
		EXPECT_EQ(solver.GetCount(), 1) << c.how;
		EXPECT_EQ(listener.goodbyes, c.told ? std::vector<int>{ 1 } : std::vector<int>{}) << c.flags << " " << c.how;
	}
}

TEST_F(ParticleSolverTest, ContactFiltersAreAskedOnlyForFlaggedParticles)
{
	// Refuses whatever it is asked about and counts the questions, so a test can tell a refusal
	// from never having been asked.
	struct Refuser : public ParticleSolver::MContactFilter
	{
			int asked = 0;
			bool ShouldCollide(b2Fixture*, int) override
			{
				asked++;
				return false;
			}
			bool ShouldCollide(int, int) override
			{
				asked++;
				return false;
			}
	};
	const struct
	{
			uint32_t flags;
			bool throughGround;
			bool overlapKept;
	} cases[] = {
		{ ParticleSolver::kPowder, false, false },
		{ ParticleSolver::kPowder | ParticleSolver::kFixtureContactFilter, true, false },
		{ ParticleSolver::kPowder | ParticleSolver::kParticleContactFilter, false, true },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, SmallDef());
		Refuser refuser;
		solver.SetContactFilter(&refuser);
		// One falls onto the ground; two weightless overlap far above.
		AddParticle(solver, 0.0f, -0.3f, c.flags);
		ParticleSolver::ParticleDef def;
		solver.SetGravityScale(1.0f);
		// Half a second of free fall covers about 1.2 m. Starting at y = -0.3, a particle that
		// ignores the ground ends near y = 0.9, while one that collides stays above 0.
		Run(solver, 30);
		EXPECT_EQ(solver.GetPosition(0).y > 0.0f, c.throughGround) << c.flags;

		ParticleSolver pair(world, WeightlessDef());
		pair.SetContactFilter(&refuser);
		AddParticle(pair, 0.0f, -8.0f, c.flags);
		// At 0.05 apart the pair overlaps deeply. Powder pushes it apart unless the filter refuses
		// the contact, in which case the distance stays under 0.06.
		AddParticle(pair, 0.05f, -8.0f, c.flags);
		Run(pair, 30);
		float apart = b2Distance(pair.GetPosition(0), pair.GetPosition(1));
		EXPECT_EQ(apart < 0.06f, c.overlapKept) << c.flags << " " << apart;
		// The same refuser serves both solvers. It must have been asked exactly when one of the
		// two filter flags was set, since either flag changes the outcome of one scene.
		EXPECT_EQ(refuser.asked > 0, c.throughGround || c.overlapKept);
	}
}

TEST_F(ParticleSolverTest, BarriersStopParticlesThatWouldCrossInOneStep)
{
	const struct
	{
			uint32_t fence;
			bool stopped;
	} cases[] = {
		{ ParticleSolver::kWall, false },
		{ ParticleSolver::kWall | ParticleSolver::kBarrier, true },
		{ ParticleSolver::kBarrier, true },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		// Thirteen particles 0.15 apart form a vertical fence at x = 0 from y = -6 to -4.2. The
		// shot's y of -5.03 lies between the particles at -5.1 and -4.95, so it is aimed at a gap,
		// not at one particle.
		for (int i = 0; i <= 12; i++)
		{
			AddParticle(solver, 0.0f, -6.0f + 0.15f * (float)i, c.fence);
		}
		// 2 m a step: across the fence between two steps.
		int shot = AddParticle(solver, -1.0f, -5.03f, 0, b2Vec2(120.0f, 0.0f));
		Run(solver, 5);
		// The first step alone would carry the shot from x = -1 to x = 1, with no contact on
		// either side. A plain wall therefore lets it through, and only a fence with the barrier
		// flag stops it.
		EXPECT_EQ(solver.GetPosition(shot).x < 0.0f, c.stopped) << c.fence << " " << solver.GetPosition(shot).x;
	}
}

TEST_F(ParticleSolverTest, StaticPressureKeepsARestingPileFromSagging)
{
	b2PolygonShape side;
	// The two side walls have inner faces at x = -0.5 and 0.5, a channel 1 m wide, so the pile
	// cannot spread and can only sag.
	side.SetAsBox(0.2f, 3.0f, b2Vec2(-0.7f, -3.0f), 0.0f);
	ground->CreateFixture(&side, 0.0f);
	side.SetAsBox(0.2f, 3.0f, b2Vec2(0.7f, -3.0f), 0.0f);
	ground->CreateFixture(&side, 0.0f);
	float top[2];
	for (int k = 0; k < 2; k++)
	{
		ParticleSolver solver(world, SmallDef());
		AddBox(solver, 0.0f, -1.6f, 0.45f, 1.5f, k ? ParticleSolver::kStaticPressure : 0, 0);
		Run(solver, 300);
		// The smallest y is the highest particle. Starting at 0 works because the whole pile
		// stands above the ground.
		top[k] = 0.0f;
		for (int i = 0; i < solver.GetCount(); i++)
		{
			top[k] = std::min(top[k], solver.GetPosition(i).y);
		}
	}
	// y grows downwards: the pile with static pressure stands higher.
	EXPECT_LT(top[1], top[0] - 0.3f) << top[0] << " " << top[1];
}

TEST_F(ParticleSolverTest, ReactiveSpringsBondToTheGroupsTheyTouch)
{
	const struct
	{
			uint32_t flags;
			bool bonded;
	} cases[] = {
		{ ParticleSolver::kSpring, false },
		{ ParticleSolver::kSpring | ParticleSolver::kReactive, true },
		{ ParticleSolver::kElastic | ParticleSolver::kReactive, true },
		// A bond needs a spring or elastic particle.
		{ ParticleSolver::kReactive, false },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		AddBox(solver, -0.3f, -5.0f, 0.3f, 0.3f, c.flags, 0, b2Vec2(-1.0f, 0.0f));
		int left = solver.GetCount();
		// The left group ends at x = 0 and the right one begins at 0.15, one grid step further, so
		// their edges touch at the start.
		AddBox(solver, 0.3f + 0.15f, -5.0f, 0.3f, 0.3f, ParticleSolver::kSpring, 0, b2Vec2(1.0f, 0.0f));
		Run(solver, 60);
		// The first particles of two equal boxes start 0.75 apart. The groups separate at 2 m/s
		// for one second, so without a bond the gap grows to well over 1 m.
		float gap = b2Distance(solver.GetPosition(0), solver.GetPosition(left));
		EXPECT_EQ(gap < 1.0f, c.bonded) << c.flags << " " << gap;
		// The reactive flag is used up by stepping: it is gone even when no bond was made.
		EXPECT_EQ(solver.GetFlags(0) & ParticleSolver::kReactive, 0u);
	}
}

TEST_F(ParticleSolverTest, SurfaceTensionDrawsSparseNeighboursTogether)
{
	const struct
	{
			uint32_t flags;
			bool drawn;
	} cases[] = {
		{ 0, false },
		{ ParticleSolver::kTensile, true },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		for (int i = 0; i < 10; i++)
		{
			AddParticle(solver, 0.15f * (float)i, -5.0f, c.flags);
		}
		Run(solver, 60);
		float length = b2Distance(solver.GetPosition(0), solver.GetPosition(9));
		// Ten particles 0.15 apart span 1.35 m at first, so falling below 1.3 means that the row
		// has really contracted.
		EXPECT_EQ(length < 1.3f, c.drawn) << c.flags << " " << length;
	}
}

TEST_F(ParticleSolverTest, RigidGroupsMoveAsOneBody)
{
	const struct
	{
			uint32_t groupFlags;
			bool rigid;
	} cases[] = {
		{ 0, false },
		{ ParticleSolver::kRigidGroup, true },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		AddBox(solver, 0.0f, -5.0f, 0.6f, 0.3f, 0, c.groupFlags, b2Vec2(0.5f, 0.0f), 2.0f);
		int last = solver.GetCount() - 1;
		b2Vec2 before = solver.GetPosition(last) - solver.GetPosition(0);
		Run(solver, 30);
		b2Vec2 after = solver.GetPosition(last) - solver.GetPosition(0);
		// A turning group keeps its length only if its particles move as one. Without the rigid
		// flag they drift apart and the distance between first and last changes.
		EXPECT_EQ(fabsf(after.Length() - before.Length()) < 1e-3f, c.rigid) << before.Length() << " " << after.Length();
		if (c.rigid)
		{
			// Half a second at 2 rad/s.
			EXPECT_NEAR(atan2f(b2Cross(before, after), b2Dot(before, after)), 1.0f, 0.05f);
		}
	}

	// Dropped on the ground it lands whole.
	ParticleSolver solver(world, SmallDef());
	AddBox(solver, 0.0f, -1.0f, 0.6f, 0.3f, 0, ParticleSolver::kRigidGroup);
	int last = solver.GetCount() - 1;
	b2Vec2 before = solver.GetPosition(last) - solver.GetPosition(0);
	Run(solver, 120);
	b2Vec2 after = solver.GetPosition(last) - solver.GetPosition(0);
	// Both offsets are compared, not just the length, so the group must neither deform nor tilt as
	// it lands.
	EXPECT_NEAR(after.x, before.x, 1e-3f);
	EXPECT_NEAR(after.y, before.y, 1e-3f);
	for (int i = 0; i < solver.GetCount(); i++)
	{
		EXPECT_LT(solver.GetPosition(i).y, 0.0f);
		EXPECT_LT(solver.GetVelocity(i).Length(), 0.2f);
	}
}

TEST_F(ParticleSolverTest, SolidGroupsPushOtherGroupsOut)
{
	int inside[2];
	for (int k = 0; k < 2; k++)
	{
		ParticleSolver solver(world, WeightlessDef());
		AddBox(solver, 0.0f, -5.0f, 0.6f, 0.6f, ParticleSolver::kSpring, k ? ParticleSolver::kSolidGroup : 0);
		int target = solver.GetCount();
		// The shot's right edge starts at x = -0.9, 0.3 m from the target. At 8 m/s it would cover
		// about 2.7 m in the 20 steps run before counting begins.
		AddBox(solver, -1.2f, -5.0f, 0.3f, 0.3f, 0, 0, b2Vec2(8.0f, 0.0f));
		Run(solver, 20);
		// How long the shot stays deep inside the target, particles × steps.
		inside[k] = 0;
		for (int s = 0; s < 20; s++)
		{
			Run(solver, 1);
			// The target is free to move when hit, so its centre is worked out again at each step.
			// The inner square reaches 0.4 from it, while the target itself reaches 0.6, so mere
			// contact at the edge does not count.
			b2Vec2 centre(0.0f, 0.0f);
			for (int i = 0; i < target; i++)
			{
				centre += solver.GetPosition(i);
			}
			centre *= 1.0f / (float)target;
			for (int i = target; i < solver.GetCount(); i++)
			{
				b2Vec2 d = solver.GetPosition(i) - centre;
				inside[k] += (fabsf(d.x) < 0.4f && fabsf(d.y) < 0.4f) ? 1 : 0;
			}
		}
	}
	// Makes sure that the shot does enter a group that is not solid; otherwise the ratio below
	// would compare against next to nothing.
	EXPECT_GT(inside[0], 10);
	EXPECT_LT(inside[1], inside[0] / 4) << inside[0] << " " << inside[1];
}

TEST_F(ParticleSolverTest, EmptyGroupsEndUnlessTheyCanBeEmpty)
{
	const struct
	{
			uint32_t groupFlags;
			int left;
	} cases[] = {
		{ 0, 0 },
		{ ParticleSolver::kCanBeEmptyGroup, 1 },
		{ ParticleSolver::kCanBeEmptyGroup | ParticleSolver::kWillBeDestroyedGroup, 1 },
	};
	for (const auto& c : cases)
	{
		ParticleSolver solver(world, WeightlessDef());
		int group = AddBox(solver, 0.0f, -5.0f, 0.2f, 0.2f, 0, c.groupFlags);
		// Internal bits passed in by the caller are dropped. This is why the third case keeps its
		// group even though it asks for kWillBeDestroyedGroup.
		EXPECT_EQ(solver.GetGroupFlags(group), c.groupFlags & ~(uint32_t)ParticleSolver::kInternalGroupMask);
		// A step while the group still has particles must not end it, whatever its flags.
		Run(solver, 1);
		EXPECT_EQ(solver.GetGroupCount(), 1);
		b2CircleShape all;
		all.m_radius = 10.0f;
		solver.DestroyParticlesInShape(all, b2Transform(b2Vec2(0.0f, -5.0f), b2Rot(0.0f)));
		// The emptied group is only looked at in a step, so the count is read after one.
		Run(solver, 1);
		EXPECT_EQ(solver.GetGroupCount(), c.left);
		// A particle joins the group while it lives.
		ParticleSolver::ParticleDef def;
		def.group = group;
		int i = solver.CreateParticle(def);
		// Naming a group that has ended is no error: the particle is created without a group, as
		// 0.
		EXPECT_EQ(solver.GetGroup(i), c.left ? group : 0);
	}
}

TEST_F(ParticleSolverTest, StrictContactCheckIgnoresSeamsBetweenTiles)
{
	const struct
	{
			bool strict;
			bool bumped;
	} cases[] = {
		{ false, true },
		{ true, false },
	};
	for (const auto& c : cases)
	{
		// A floor of 1 m tiles whose tops are y = -1; seams at whole x.
		b2World tiles(b2Vec2(0.0f, 9.8f));
		b2BodyDef bd;
		b2Body* floor = tiles.CreateBody(&bd);
		// Four tiles cover x = -2 to 2, with their tops at y = -1 and seams at -1, 0 and 1.
		// Friction is 0, so a sideways push can only come from the direction of a contact.
		for (int t = -2; t < 2; t++)
		{
			b2PolygonShape box;
			box.SetAsBox(0.5f, 0.5f, b2Vec2((float)t + 0.5f, -0.5f), 0.0f);
			floor->CreateFixture(&box, 0.0f)->SetFriction(0.0f);
		}
		ParticleSolver::Def def = SmallDef();
		def.strictContactCheck = c.strict;
		ParticleSolver solver(tiles, def);
		// Dropped just beside a seam.
		AddParticle(solver, 0.03f, -2.0f, 0, b2Vec2(0.0f, 5.0f));
		// Steps by hand because Run() advances the fixture's own world, not the tiles.
		for (int i = 0; i < 30; i++)
		{
			tiles.Step(1.0f / 60.0f, 8, 3);
			solver.Step(1.0f / 60.0f, nullptr);
		}
		// At x = 0.03 the particle also lies within 0.1 of the tile to its left, whose corner can
		// push it sideways. The strict check drops that contact, so the particle stays within 0.05
		// of its line.
		EXPECT_EQ(fabsf(solver.GetPosition(0).x - 0.03f) > 0.05f, c.bumped) << c.strict << " " << solver.GetPosition(0).x;
		// Strict or not, it must still come to rest on top: ignoring the seam must not let it sink
		// through the floor.
		EXPECT_LT(solver.GetPosition(0).y, -1.0f);
	}
}
