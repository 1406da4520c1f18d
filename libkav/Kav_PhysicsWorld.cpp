/*
 * Keeps the physics settings as flag bits and a frame interval, while stepping and detaching the
 * listener do nothing. The destructor detaches first, then clears the running bit.
 */
#include "Kav_PhysicsWorld.h"

namespace Kav
{

PhysicsWorld::PhysicsWorld(Kav_Allocator* allocator)
:	fAllocator(allocator),
	fFlags(0),
	fFrameInterval(-1.0f)
{
}

PhysicsWorld::~PhysicsWorld()
{
	DetachContactListener();
	StopWorld();
}

void
PhysicsWorld::SetListenerFlag(uint32_t bits, bool on)
{
	fFlags = on ? (fFlags | bits) : (fFlags & ~bits);
}

// Without a world there is nothing to advance.
void
PhysicsWorld::StepWorld(double elapsedMilliseconds)
{
}

void
PhysicsWorld::DetachContactListener()
{
}

void
PhysicsWorld::StopWorld()
{
	fFlags &= ~kRunning;
}

} // namespace Kav
