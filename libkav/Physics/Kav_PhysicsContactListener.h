#ifndef Kav_PhysicsContactListener_H
#define Kav_PhysicsContactListener_H

#include "Kav_MPhysicsContactListener.h"

namespace Kav
{

class MEventSink;
class PhysicsWorld;

// Turns the engine's contact reports into "collision", "preCollision" and
// "postCollision" events, sent at once inside the step to the sink it was
// given, and only for the event names somebody listens to. Each event lends
// its contact to Lua until the dispatch ends.
class PhysicsContactListener : public MPhysicsContactListener
{
	public:
		PhysicsContactListener(MEventSink& sink, PhysicsWorld& world);

	public:
		virtual void BeginContact(b2Contact* contact) override;
		virtual void EndContact(b2Contact* contact) override;
		virtual void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
		virtual void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

		// A "particleCollision" event; the particle's user data is its
		// system's display object.
		virtual void ReportParticle(const ParticleSolver::FixtureContact& contact, bool began) override;

	private:
		enum Kind
		{
			kBegan,
			kEnded,
			kPre,
			kPost
		};
		void Report(b2Contact* contact, Kind kind, const b2ContactImpulse* impulse);

	private:
		MEventSink& fSink;
		PhysicsWorld& fWorld;
};

} // namespace Kav

#endif
