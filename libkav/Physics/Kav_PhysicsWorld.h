#ifndef Kav_PhysicsWorld_H
#define Kav_PhysicsWorld_H

#include "Kav_Allocator.h"

#include <stdint.h>

class b2Body;
class b2DestructionListener;
class b2Fixture;
class b2World;

namespace Kav
{

// The runtime's physics world: owns the engine's b2World between
// physics.start() and physics.stop(), steps it once per frame and moves the
// display objects that carry bodies. Lua works in content pixels and degrees,
// the engine in metres and radians; metres = pixels / pixels-per-metre.
class PhysicsWorld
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

		static const double kPi;

	public:
		PhysicsWorld(Kav_Allocator* allocator);
		~PhysicsWorld();

		PhysicsWorld(const PhysicsWorld&) = delete;
		PhysicsWorld& operator=(const PhysicsWorld&) = delete;

	public:
		// Creates the world, or resumes a paused one.
		void StartWorld(bool noSleep);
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
		void DetachContactListener();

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

	private:
		Kav_Allocator* fAllocator;
		b2DestructionListener* fDestructionListener;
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
};

} // namespace Kav

#endif
