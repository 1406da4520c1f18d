#include "Kav_PhysicsMass.h"

#include <float.h>
#include <math.h>

namespace Kav
{

namespace
{

struct Sum
{
		float mass = 0.0f;
		b2Vec2 centre = b2Vec2_zero;
		float inertia = 0.0f;

		void Add(const b2MassData& data)
		{
			mass += data.mass;
			centre += data.mass * data.center;
			inertia += data.I;
		}
};

// The centred inertia keeps this share of the uncentred one at least: below
// it, rounding alone may push it to zero or under, with a margin for sums made
// in a slightly different order than the engine's.
const float kInertiaMargin = 64.0f * FLT_EPSILON;

} // namespace

bool
PhysicsMass::IsSound(const b2Body& body, const Added& added, b2BodyType type, bool isFixedRotation)
{
	if (type != b2_dynamicBody)
	{
		return true;
	}

	// The same float sums as the engine's, over the fixtures in its order.
	Sum sum;
	b2MassData data;
	if (added.shape && added.density != 0.0f)
	{
		added.shape->ComputeMass(&data, added.density);
		sum.Add(data);
	}
	for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
	{
		if (f->GetDensity() == 0.0f)
		{
			continue;
		}
		f->GetMassData(&data);
		sum.Add(data);
	}

	if (!isfinite(sum.mass) || !sum.centre.IsValid() || !isfinite(sum.inertia))
	{
		return false;
	}
	if (sum.mass > 0.0f)
	{
		sum.centre *= 1.0f / sum.mass;
	}
	if (sum.inertia > 0.0f && !isFixedRotation)
	{
		float centred = sum.inertia - sum.mass * b2Dot(sum.centre, sum.centre);
		return isfinite(centred) && centred > kInertiaMargin * sum.inertia;
	}
	return true;
}

} // namespace Kav
