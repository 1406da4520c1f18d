// The particle benchmark: "water" particles poured into a box and stepped
// with the world, 600 steps. Prints ms/step for each count and, given two
// counts, the ratio of their per-particle costs (1 is linear growth).
//
//   orvane-bench-particles [N...]     (default 5000 2500 10000)

#include "Kav_ParticleSolver.h"

#include <box2d/box2d.h>

#include <chrono>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

using Kav::ParticleSolver;

static const int kSteps = 600;

// Milliseconds per step of count particles poured into a box.
static double
Run(int count)
{
	b2World world(b2Vec2(0.0f, 9.8f));
	b2BodyDef bd;
	b2Body* box = world.CreateBody(&bd);
	// The box is as wide as the count needs for a layer a few dozen deep.
	float radius = 0.05f;
	float width = sqrtf((float)count) * 2.0f * radius * 1.5f;
	b2PolygonShape wall;
	wall.SetAsBox(width, 0.2f, b2Vec2(0.0f, 0.2f), 0.0f);
	box->CreateFixture(&wall, 0.0f);
	wall.SetAsBox(0.2f, 10.0f, b2Vec2(-width * 0.5f - 0.2f, -10.0f), 0.0f);
	box->CreateFixture(&wall, 0.0f);
	wall.SetAsBox(0.2f, 10.0f, b2Vec2(width * 0.5f + 0.2f, -10.0f), 0.0f);
	box->CreateFixture(&wall, 0.0f);

	ParticleSolver::Def def;
	def.radius = radius;
	ParticleSolver solver(world, def);
	// A block of water above the box, side half the box width.
	float stride = 0.75f * 2.0f * radius;
	int columns = (int)(width * 0.5f / stride);
	for (int i = 0; i < count; i++)
	{
		ParticleSolver::ParticleDef pd;
		pd.position = b2Vec2(-width * 0.25f + stride * (float)(i % columns), -0.5f - stride * (float)(i / columns));
		solver.CreateParticle(pd);
	}
	auto start = std::chrono::steady_clock::now();
	for (int s = 0; s < kSteps; s++)
	{
		world.Step(1.0f / 60.0f, 8, 3);
		solver.Step(1.0f / 60.0f, nullptr);
	}
	auto end = std::chrono::steady_clock::now();
	return std::chrono::duration<double, std::milli>(end - start).count() / kSteps;
}

int
main(int argc, char** argv)
{
	std::vector<int> counts;
	for (int i = 1; i < argc; i++)
	{
		counts.push_back(atoi(argv[i]));
	}
	if (counts.empty())
	{
		counts = { 5000, 2500, 10000 };
	}
	std::vector<double> ms;
	for (int n : counts)
	{
		ms.push_back(Run(n));
		printf("%d particles: %.3f ms/step (%d steps)\n", n, ms.back(), kSteps);
	}
	if (counts.size() >= 2)
	{
		size_t a = counts.size() - 2, b = counts.size() - 1;
		double ratio = (ms[b] / counts[b]) / (ms[a] / counts[a]);
		printf("per-particle cost %d vs %d: ratio %.2f\n", counts[b], counts[a], ratio);
	}
	return 0;
}
