/*
 * Steps emitters by hand with chosen time slices and compares the numbers with sums that can be
 * done on paper. Read turns a Lua table into parameters and keeps what was logged, which also
 * leaves the emitter playing, and Simulate then ages, moves and emits. Births come at capacity
 * over lifespan per second, and a new particle is moved by the whole step in which it is born.
 * Most expected values below rest on these two rules.
 */
#include "Kav_EmitterObject.h"
#include "Kav_ValueNode.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

using namespace Kav;

namespace
{

// An emitter on its own (no display, no texture): parameters read from a Lua
// table, then stepped by hand.
class EmitterSimulationTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			L = luaL_newstate();
			luaL_openlibs(L);
		}
		void TearDown() override { lua_close(L); }

		// Reads the table the chunk returns; what the reading logged is kept.
		void Read(EmitterObject& emitter, const std::string& chunk)
		{
			// The added return leaves the table on top of the stack, where the dictionary node
			// reads it. The stack is emptied only after the parameters have been read.
			ASSERT_EQ(0, luaL_dostring(L, ("return " + chunk).c_str())) << lua_tostring(L, -1);
			DictionaryNode params(L, -1);
			// Capture covers the reading alone, and fLog is replaced on each call, so a check on
			// it concerns the latest table.
			testing::internal::CaptureStdout();
			emitter.ReadParameters(L, params);
			fLog = testing::internal::GetCapturedStdout();
			lua_settop(L, 0);
		}

		lua_State* L;
		std::string fLog;
};

const char* const kLifespanWarning = "\"particleLifespan\" MUST be non-zero. We'll set this to 0.05 for now";
const char* const kCountWarning = "\"maxParticles\" MUST be non-zero. We'll set this to 1 for now";

} // namespace

TEST_F(EmitterSimulationTest, RateIsCapacityOverLifespanAndBadValuesAreCorrected)
{
	struct Case
	{
			const char* table;
			int maxParticles;
			float lifespan;
			float rate;
			const char* warning;
	};
	// The rate uses the corrected values: a count of 0 becomes 1 and gives 1 / 2 = 0.5, and a
	// missing lifespan becomes 0.05 and gives 10 / 0.05 = 200.
	const Case cases[] = {
		{ "{ maxParticles = 100, particleLifespan = 2 }", 100, 2.0f, 50.0f, nullptr },
		{ "{ maxParticles = 0, particleLifespan = 2 }", 1, 2.0f, 0.5f, kCountWarning },
		// A negative count would size the particle array below zero.
		{ "{ maxParticles = -5, particleLifespan = 2 }", 1, 2.0f, 0.5f, kCountWarning },
		{ "{ maxParticles = 10 }", 10, 0.05f, 200.0f, kLifespanWarning },
		// Values of the wrong kind read as absent.
		{ "{ maxParticles = '10', particleLifespan = 1 }", 1, 1.0f, 1.0f, kCountWarning },
	};
	for (const Case& c : cases)
	{
		EmitterObject emitter;
		Read(emitter, c.table);
		EXPECT_EQ(c.maxParticles, emitter.GetMaxParticles()) << c.table;
		EXPECT_FLOAT_EQ(c.lifespan, emitter.GetParameter(EmitterObject::kParticleLifespan)) << c.table;
		EXPECT_FLOAT_EQ(c.rate, emitter.GetParameter(EmitterObject::kEmissionRate)) << c.table;
		if (c.warning)
		{
			EXPECT_NE(std::string::npos, fLog.find(c.warning)) << c.table << ": " << fLog;
			EXPECT_NE(std::string::npos, fLog.find("WARNING: ")) << fLog;
		}
		else
		{
			// Good values must pass without any message.
			EXPECT_EQ("", fLog) << c.table;
		}
		// Reading is enough to start emission, without a call to Start.
		EXPECT_EQ(EmitterObject::kPlaying, emitter.GetState());
	}
}

TEST_F(EmitterSimulationTest, EmitsAtTheRateAndNeverPastTheFreeSlots)
{
	EmitterObject emitter;
	Read(emitter, "{ maxParticles = 100, particleLifespan = 2, duration = -1 }");
	for (int frame = 0; frame < 60; frame++)
	{
		int before = emitter.GetParticleCount();
		emitter.Simulate(1.0f / 60.0f);
		EXPECT_LE(emitter.GetParticleCount() - before, 1) << "0.83 particles per frame on average";
	}
	// 100 / 2 gives 50 births in the one second simulated, and none dies yet because the lifespan
	// is two seconds.
	EXPECT_NEAR(50, emitter.GetParticleCount(), 1);

	// A full array stops emission and the counter waits: with one slot free
	// again no backlog comes out at once. Steps of 1/8 s keep the sums exact.
	EmitterObject full;
	Read(full, "{ maxParticles = 2, particleLifespan = 1, duration = -1 }");
	int counts[13];
	// counts[step] is taken after (step + 1) / 8 seconds. The rate is 2 per second, so a birth is
	// due every half second.
	for (int step = 0; step < 13; step++)
	{
		full.Simulate(0.125f);
		counts[step] = full.GetParticleCount();
	}
	EXPECT_EQ(1, counts[4]) << "the first after 0.625 s";
	EXPECT_EQ(2, counts[8]) << "full after 1.125 s";
	EXPECT_EQ(2, counts[10]);
	// Born in step 4 and aged in that step too, the particle has lived eight steps of 0.125 s,
	// exactly its lifespan, by the end of step 11.
	EXPECT_EQ(1, counts[11]) << "the first died after its second";
	EXPECT_EQ(1, counts[12]) << "the counter did not run on while full";
}

TEST_F(EmitterSimulationTest, DurationStopsEmissionAndStartRestartsCleanly)
{
	EmitterObject emitter;
	Read(emitter, "{ maxParticles = 10, particleLifespan = 1, duration = 0.5 }");
	emitter.Simulate(0.3f);
	// The total of 0.6 s passes the duration of 0.5 s, so this step ends emission.
	emitter.Simulate(0.3f);
	EXPECT_EQ(EmitterObject::kStopped, emitter.GetState());
	int count = emitter.GetParticleCount();
	EXPECT_GT(count, 0);
	// The particles are still younger than their lifespan of 1 s, so an unchanged count means no
	// birth and no death.
	emitter.Simulate(0.1f);
	EXPECT_EQ(count, emitter.GetParticleCount()) << "stopped: old particles live on, no new ones";

	emitter.Start();
	EXPECT_EQ(EmitterObject::kPlaying, emitter.GetState());
	EXPECT_EQ(0.0f, emitter.GetElapsedTime());
	// Shorter than the 0.1 s between births, so a count of 0 can only mean that Start cleared the
	// old particles.
	emitter.Simulate(0.05f);
	EXPECT_EQ(0, emitter.GetParticleCount()) << "the old particles are discarded";

	// A missing duration reads as 0: the first update stops emission.
	EmitterObject once;
	Read(once, "{ maxParticles = 10, particleLifespan = 1 }");
	once.Simulate(0.05f);
	EXPECT_EQ(EmitterObject::kStopped, once.GetState());
}

TEST_F(EmitterSimulationTest, PauseFreezesAndStartResumesWithoutDiscarding)
{
	EmitterObject emitter;
	Read(emitter, "{ maxParticles = 10, particleLifespan = 5, duration = -1, speed = 100 }");
	emitter.Simulate(0.6f);
	ASSERT_EQ(1, emitter.GetParticleCount());
	float x = emitter.GetParticle(0).position.x;
	// 100 units/s over the full 0.6 s step, not just the part after the birth was due.
	EXPECT_NEAR(60.0f, x, 1e-3f);
	emitter.Pause();
	emitter.Simulate(1.0f);
	EXPECT_EQ(x, emitter.GetParticle(0).position.x);
	EXPECT_EQ(EmitterObject::kPaused, emitter.GetState());
	emitter.Start();
	// The 0.1 s left from the first step plus this 0.5 s passes the interval of 0.5 s, so a second
	// particle is born. The first is kept and moves on by 50.
	emitter.Simulate(0.5f);
	EXPECT_EQ(2, emitter.GetParticleCount());
	EXPECT_NEAR(x + 50.0f, emitter.GetParticle(0).position.x, 1e-3f);
}

TEST_F(EmitterSimulationTest, GravityAndRadialMotion)
{
	// Gravity mode: 100 units/s to the right at angle 0, gravity 50 down; one
	// particle every 0.5 s, the first born in the first step.
	EmitterObject gravity;
	Read(gravity, "{ maxParticles = 20, particleLifespan = 10, duration = -1, speed = 100, gravityy = 50 }");
	gravity.Simulate(0.6f);
	ASSERT_EQ(1, gravity.GetParticleCount());
	for (int i = 0; i < 10; i++)
	{
		gravity.Simulate(0.1f);
	}
	const EmitterObject::Particle& g = gravity.GetParticle(0);
	EXPECT_NEAR(100.0f, g.velocity.x, 1e-3f);
	// The particle has lived 0.6 + 10 x 0.1 = 1.6 s, and 50 x 1.6 is 80. In the same time x
	// reaches 100 x 1.6 = 160.
	EXPECT_NEAR(80.0f, g.velocity.y, 1e-3f);
	EXPECT_NEAR(160.0f, g.position.x, 1e-2f);
	// The exact fall would be 0.5 x 50 x 1.6 x 1.6 = 64, but the sum depends on the step sizes, so
	// only a lower bound is tested.
	EXPECT_GT(g.position.y, 60.0f) << "accelerating downwards";

	// Radial mode: from radius 40 to 0 over the lifespan of 2 s, a quarter
	// turn per second.
	EmitterObject radial;
	Read(radial, "{ maxParticles = 2, particleLifespan = 2, duration = -1, emitterType = 1,"
				 " maxRadius = 40, minRadius = 0, rotatePerSecond = 90 }");
	radial.Simulate(1.1f);
	ASSERT_EQ(1, radial.GetParticleCount());
	radial.Simulate(0.5f);
	const EmitterObject::Particle& r = radial.GetParticle(0);
	// After 1.6 of 2 s a fifth of the radius is left, 40 x 0.2 = 8, and the angle is 90 x 1.6 =
	// 144 degrees, 0.8 pi in radians.
	EXPECT_NEAR(8.0f, r.radius, 1e-3f);
	EXPECT_NEAR(0.8 * M_PI, r.angle, 1e-4f);
	// The offset from the emitter points opposite to the angle, hence the minus signs.
	EXPECT_NEAR(-cosf(r.angle) * 8.0f, r.position.x, 1e-3f);
	EXPECT_NEAR(-sinf(r.angle) * 8.0f, r.position.y, 1e-3f);
}

TEST_F(EmitterSimulationTest, FinishValuesAndColoursAreClampedAtBirth)
{
	EmitterObject emitter;
	Read(emitter, "{ maxParticles = 2, particleLifespan = 1, duration = -1,"
				  " startParticleSize = 10, finishParticleSize = -30,"
				  " startColorRed = 2, startColorAlpha = 1, finishColorRed = 0, finishColorAlpha = -1 }");
	emitter.Simulate(0.6f);
	ASSERT_EQ(1, emitter.GetParticleCount());
	const EmitterObject::Particle& p = emitter.GetParticle(0);
	// Deltas are changes per second. With a lifespan of 1 s they equal the whole way from start to
	// finish, here 0 - 10.
	EXPECT_FLOAT_EQ(-10.0f, p.sizeDelta) << "the finish size is clamped to 0";
	EXPECT_FLOAT_EQ(-1.0f, p.colorDelta[0]) << "start red 2 is clamped to 1";
	EXPECT_FLOAT_EQ(-1.0f, p.colorDelta[3]) << "finish alpha -1 is clamped to 0";
	// One step of 0.6 s: 10 - 10 x 0.6 = 4, and for red 1 - 0.6 = 0.4.
	EXPECT_NEAR(4.0f, p.size, 1e-4f);
	EXPECT_NEAR(0.4f, p.color[0], 1e-4f);
}
