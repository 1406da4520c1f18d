#ifndef Kav_PhysicsMass_H
#define Kav_PhysicsMass_H

#include <box2d/box2d.h>

namespace Kav
{

// Tells whether the physics engine can take a body's mass: when it sums a
// dynamic body's fixtures it moves their rotational inertia to the centre of
// mass, and for a small fixture far from the body's origin that subtraction
// loses every digit and the engine aborts on an inertia that is not
// positive. The sum is made here the engine's way, before the engine does it.
class PhysicsMass
{
	public:
		struct Added
		{
				// Null when nothing is added.
				const b2Shape* shape;
				float density;
		};

	public:
		// Whether the body's fixtures, with the added one in front as the
		// engine puts it, give a sound mass once the body has the given type
		// and fixed-rotation flag. Non-dynamic bodies have no mass to compute.
		static bool IsSound(const b2Body& body, const Added& added, b2BodyType type, bool isFixedRotation);
		static bool IsSound(const b2Body& body, const Added& added)
		{
			return IsSound(body, added, body.GetType(), body.IsFixedRotation());
		}
		static bool IsSound(const b2Body& body)
		{
			return IsSound(body, Added{ nullptr, 0.0f });
		}
};

} // namespace Kav

#endif
