// The physics reference: the scene of bench/physics/main.lua (N dynamic
// 12x12 boxes falling into a pile in a walled 480x640 box, 30 pixels a
// metre) stepped in the physics library directly, 1/60 s with 8 velocity and
// 3 position iterations a step, nothing else.
//
//   orvane-bench-physics-reference [N] [STEPS]
//
// N defaults to ORVANE_BENCH_N, else 1000; STEPS to 600. Step time is wall
// time over the steps after the first 10, with the thread's CPU time beside.

#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{

const float kScale = 30.0f;
const int kWarmup = 10;

void
AddBox(b2World& world, b2BodyType type, float x, float y, float w, float h, float density, float bounce)
{
	b2BodyDef def;
	def.type = type;
	def.position.Set(x / kScale, y / kScale);
	b2Body* body = world.CreateBody(&def);
	// The corners in the engine's order, so both build the same polygon and
	// run the same simulation.
	float hx = w * 0.5f / kScale, hy = h * 0.5f / kScale;
	const b2Vec2 corners[4] = { b2Vec2(-hx, -hy), b2Vec2(hx, -hy), b2Vec2(hx, hy), b2Vec2(-hx, hy) };
	b2PolygonShape box;
	box.Set(corners, 4);
	b2FixtureDef fixture;
	fixture.shape = &box;
	fixture.density = density;
	fixture.friction = 0.3f;
	fixture.restitution = bounce;
	body->CreateFixture(&fixture);
}

double
ThreadCPUms()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

} // namespace

int
main(int argc, char** argv)
{
	const char* env = getenv("ORVANE_BENCH_N");
	int n = argc > 1 ? atoi(argv[1]) : (env ? atoi(env) : 1000);
	int steps = argc > 2 ? atoi(argv[2]) : 600;
	if (n < 1 || steps <= kWarmup)
	{
		fprintf(stderr, "usage: %s [N >= 1] [STEPS > %d]\n", argv[0], kWarmup);
		return 2;
	}

	const float w = 480.0f, h = 640.0f;
	b2World world(b2Vec2(0.0f, 9.8f));
	// The engine's world starts with a static body without fixtures.
	b2BodyDef ground;
	world.CreateBody(&ground);
	AddBox(world, b2_staticBody, w / 2, h - 10, w, 20, 0.0f, 0.0f);
	AddBox(world, b2_staticBody, 5, h / 2, 10, h, 0.0f, 0.0f);
	AddBox(world, b2_staticBody, w - 5, h / 2, 10, h, 0.0f, 0.0f);
	for (int i = 0; i < n; i++)
	{
		int column = i % 30, row = i / 30;
		AddBox(world, b2_dynamicBody, 30.0f + column * 14 + (row % 2) * 3, 20.0f + row * 16, 12, 12, 1.0f, 0.2f);
	}

	auto start = std::chrono::steady_clock::now();
	double startCPU = 0.0;
	for (int i = 0; i < steps; i++)
	{
		if (i == kWarmup)
		{
			start = std::chrono::steady_clock::now();
			startCPU = ThreadCPUms();
		}
		world.Step(1.0f / 60.0f, 8, 3);
	}
	double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	double cpu = ThreadCPUms() - startCPU;
	int measured = steps - kWarmup;
	printf("bench reference physics N=%d steps=%d ms/step=%.3f cpu-ms/step=%.3f\n", n, measured, ms / measured, cpu / measured);
	return 0;
}
