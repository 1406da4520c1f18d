#ifndef Kav_PhysicsWorld_H
#define Kav_PhysicsWorld_H

#include "Kav_Allocator.h"
#include "Kav_MFrameHook.h"
#include "Kav_ParticleSolver.h"

#include <stdint.h>

#include <unordered_map>
#include <vector>

class b2Body;
class b2DestructionListener;
class b2Fixture;
class b2Joint;
class b2World;

namespace Kav
{

class Display;
class MPhysicsContactListener;
class PhysicsDebugDraw;
class Renderer;

// The runtime's physics world: owns the engine's b2World between
// physics.start() and physics.stop(), steps it once per frame (a frame hook
// of the runtime) and moves the display objects that carry bodies. Lua works
// in content pixels and degrees, the engine in metres and radians;
// metres = pixels / pixels-per-metre.
class PhysicsWorld : public MFrameHook
{
	public:
		enum
		{
			kRunning = 0x1,
			kCollisionListener = 0x2,
			kPreCollisionListener = 0x4,
			kPostCollisionListener = 0x8,
			kParticleCollisionListener = 0x10,
		};

		// The Lua joint types.
		enum JointType
		{
			kPivotJoint = 1,
			kPistonJoint,
			kDistanceJoint,
			kPulleyJoint,
			kTouchJoint,
			kGearJoint,
			kWheelJoint,
			kWeldJoint,
			kFrictionJoint,
			kRopeJoint,
		};

		static const double kPi;

	public:
		PhysicsWorld(Kav_Allocator* allocator);
		virtual ~PhysicsWorld();

		PhysicsWorld(const PhysicsWorld&) = delete;
		PhysicsWorld& operator=(const PhysicsWorld&) = delete;

	public:
		// Creates the world reporting contacts to the listener and drawing
		// its debug view over the display, or resumes a paused one. Takes
		// ownership of the listener, which a paused world does not need.
		void StartWorld(MPhysicsContactListener* listener, Display& display, bool noSleep);
		void PauseWorld();
		// Releases every body from its display object and deletes the world.
		void StopWorld();

		void SetFrameInterval(float seconds) { fFrameInterval = seconds; }
		float GetFrameInterval() const { return fFrameInterval; }
		// > 0 a fixed step per frame; < 0 the frame interval; 0 accumulates
		// the elapsed time in whole frame intervals.
		void SetTimeStep(float seconds);
		float GetTimeStep() const { return fTimeStep; }

		void SetListenerFlag(uint32_t bits, bool on);
		uint32_t GetFlags() const { return fFlags; }
		bool IsRunning() const { return (fFlags & kRunning) != 0; }

		void StepWorld(double elapsedMilliseconds);

		// MFrameHook: the step before enterFrame, the debug layer, and the
		// contact listener let go before the display goes.
		virtual void SetFrameRate(int fps) override { SetFrameInterval(1.0f / fps); }
		virtual void WillDispatchFrameEvent(double elapsedMS) override { StepWorld(elapsedMS); }
		virtual void DrawDebugLayer(Renderer& renderer) override { DebugDraw(renderer); }
		virtual void WillDeleteDisplay() override { DetachContactListener(); }

		// Ends collision reporting and debug drawing: the runtime's display
		// is about to go.
		void DetachContactListener();
		// The "hybrid" and "debug" draw modes' drawing of the world.
		void DebugDraw(Renderer& renderer);

	public:
		b2World* GetWorld() const { return fWorld; }
		// Inside a step: the world refuses structural changes.
		bool IsLocked() const;
		b2Body* GetGroundBody() const { return fGroundBody; }

		float GetPixelsPerMetre() const { return fPixelsPerMetre; }
		void SetPixelsPerMetre(float value) { fPixelsPerMetre = value; }
		int GetVelocityIterations() const { return fVelocityIterations; }
		void SetVelocityIterations(int value) { fVelocityIterations = value; }
		int GetPositionIterations() const { return fPositionIterations; }
		void SetPositionIterations(int value) { fPositionIterations = value; }
		float GetTimeScale() const { return fTimeScale; }
		void SetTimeScale(float value) { fTimeScale = value; }

		bool GetReportContentCoordinates() const { return fReportContentCoordinates; }
		void SetReportContentCoordinates(bool value) { fReportContentCoordinates = value; }
		bool GetDebugErrorsEnabled() const { return fDebugErrorsEnabled; }
		void SetDebugErrorsEnabled(bool value) { fDebugErrorsEnabled = value; }
		bool GetAverageCollisionPositions() const { return fAverageCollisionPositions; }
		void SetAverageCollisionPositions(bool value) { fAverageCollisionPositions = value; }

	public:
		// What the engine's joints do not keep of what the game set: the Lua
		// joint type (a rope is a distance joint here) and the spring's
		// frequency and damping ratio, from which the stiffness and damping
		// are computed again whenever the masses may have changed.
		struct JointInfo
		{
				int fType;
				float fFrequency;
				float fDampingRatio;
				// A rope's limit, as the last step left it: a new rope is slack
				// until a step finds it taut.
				bool fIsTaut;
		};

		void SetJointInfo(b2Joint* joint, const JointInfo& info);
		// Null for a joint the library did not make.
		JointInfo* GetJointInfo(b2Joint* joint);
		// Applies the info's spring to the joint.
		static void ApplySpring(b2Joint& joint, const JointInfo& info);
		// Called by the destruction listener.
		void ForgetJoint(b2Joint* joint);

	public:
		// Particle systems are stepped right after the engine's step and go
		// with the world.
		ParticleSolver* CreateParticleSystem(const ParticleSolver::Def& def);
		void DestroyParticleSystem(ParticleSolver* system);
		// Changes with every new b2World: what was made in an older one is gone.
		uint32_t GetWorldSerial() const { return fWorldSerial; }
		// Called by the destruction listener.
		void ForgetFixture(b2Fixture* fixture);

	public:
		// The user data of the ground body; never a display object.
		static void* GetGroundMarker();

		// A fixture's user data: its element number (from 1), and a mark on the
		// reversed twin that makes a chain collide from both sides. Queries,
		// events and drawing skip the twins.
		static uintptr_t FixtureData(int element, bool isMirror);
		static int GetElement(const b2Fixture& fixture);
		static bool IsMirror(const b2Fixture& fixture);

	private:
		void Step(float seconds);
		void SyncBodies();
		void DestroyReleasedJoints();
		void DetachJoints();
		void DestroyJoint(b2Joint* joint);
		// Gear joints hold pointers into the joints and bodies they gear: they
		// go first.
		void DestroyGearsOver(const b2Body* body, const b2Joint* joint);
		void UpdateSprings();
		void UpdateRopeLimits();

	private:
		b2DestructionListener* fDestructionListener;
		MPhysicsContactListener* fContactListener;
		PhysicsDebugDraw* fDebugDraw;
		uint32_t fFlags;
		b2World* fWorld;
		float fPixelsPerMetre;
		b2Body* fGroundBody;
		int fVelocityIterations;
		int fPositionIterations;
		float fFrameInterval;
		float fTimeStep;
		float fTimeScale;
		float fLastClock;
		float fAccumulator;
		bool fReportContentCoordinates;
		bool fDebugErrorsEnabled;
		bool fAverageCollisionPositions;
		std::unordered_map<b2Joint*, JointInfo> fJoints;
		std::vector<ParticleSolver*> fParticleSystems;
		struct ParticleContact
		{
				ParticleSolver* fSystem;
				bool fBegan;
				ParticleSolver::FixtureContact fContact;
		};
		// The contacts of the step being told.
		std::vector<ParticleContact> fParticleContacts;
		uint32_t fWorldSerial;
		// Particles step and report outside the engine's step, under the same lock.
		bool fParticlesLocked;
};

} // namespace Kav

#endif
