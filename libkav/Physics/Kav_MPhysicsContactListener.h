#ifndef Kav_MPhysicsContactListener_H
#define Kav_MPhysicsContactListener_H

#include "Kav_ParticleSolver.h"

#include <box2d/b2_world_callbacks.h>

namespace Kav
{

// What the physics world tells about contacts: the engine's body contacts,
// and the particle contacts it collects after each step. The world owns its
// listener but does not know what the listener makes of them.
class MPhysicsContactListener : public b2ContactListener
{
	public:
		virtual void ReportParticle(const ParticleSolver::FixtureContact& contact, bool began) = 0;
};

} // namespace Kav

#endif
