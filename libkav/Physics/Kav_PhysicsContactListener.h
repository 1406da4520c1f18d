#ifndef Kav_PhysicsContactListener_H
#define Kav_PhysicsContactListener_H

#include "Kav_ParticleSolver.h"

#include <box2d/b2_world_callbacks.h>

struct lua_State;

namespace Kav
{

class PhysicsWorld;
class Runtime;

// Turns the engine's contact reports into "collision", "preCollision" and
// "postCollision" events, dispatched at once inside the step, and only for
// the event names somebody listens to. Each event carries a fresh
// "physics.contact" userdata that goes inert when the dispatch ends.
class PhysicsContactListener : public b2ContactListener
{
	public:
		static const char kContactMetatable[];

	public:
		PhysicsContactListener(Runtime& runtime, PhysicsWorld& world);

	public:
		virtual void BeginContact(b2Contact* contact) override;
		virtual void EndContact(b2Contact* contact) override;
		virtual void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
		virtual void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

		// A "particleCollision" event; the particle's user data is its
		// system's display object.
		void ReportParticle(const ParticleSolver::FixtureContact& contact, bool began);

	public:
		// The "physics.contact" metatable.
		static void Initialize(lua_State* L);

	private:
		enum Kind { kBegan, kEnded, kPre, kPost };
		void Report(b2Contact* contact, Kind kind, const b2ContactImpulse* impulse);

	private:
		Runtime& fRuntime;
		PhysicsWorld& fWorld;
};

} // namespace Kav

#endif
