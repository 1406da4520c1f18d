#ifndef Kav_PhysicsWorld_H
#define Kav_PhysicsWorld_H

#include "Kav_Allocator.h"

#include <stdint.h>

namespace Kav
{

// The runtime's physics world. This build keeps the settings the runtime and
// the system library hand it; the world itself (bodies, stepping, contacts)
// arrives with the physics library.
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

	public:
		PhysicsWorld(Kav_Allocator* allocator);
		~PhysicsWorld();

		PhysicsWorld(const PhysicsWorld&) = delete;
		PhysicsWorld& operator=(const PhysicsWorld&) = delete;

	public:
		void SetFrameInterval(float seconds) { fFrameInterval = seconds; }
		float GetFrameInterval() const { return fFrameInterval; }

		void SetListenerFlag(uint32_t bits, bool on);
		uint32_t GetFlags() const { return fFlags; }

		void StepWorld(double elapsedMilliseconds);
		void DetachContactListener();
		void StopWorld();

	private:
		Kav_Allocator* fAllocator;
		uint32_t fFlags;
		float fFrameInterval;
};

} // namespace Kav

#endif
