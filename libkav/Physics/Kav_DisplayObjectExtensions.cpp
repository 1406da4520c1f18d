/*
 * Keeps a display object and its Box2D body tied together. SetBody attaches the body, DidMove
 * carries the object's position and rotation over to it, and the destructor clears the body's back
 * pointer. The b2World owns the body's memory, so each of these checks that the world still exists
 * before touching an attached body.
 */
#include "Kav_DisplayObjectExtensions.h"

#include "Kav_DisplayObject.h"
#include "Kav_PhysicsWorld.h"

#include <box2d/box2d.h>

#include <math.h>

namespace Kav
{

namespace
{

const double kDegreesToRadians = PhysicsWorld::kPi / 180.0;

} // namespace

DisplayObjectExtensions::DisplayObjectExtensions(DisplayObject& owner) :
	fOwner(owner),
	fBody(nullptr),
	fWorld(nullptr)
{
}

// Whatever state the owner is in, the body must no longer point at it while
// the world lives: the next step destroys bodies without an object.
DisplayObjectExtensions::~DisplayObjectExtensions()
{
	if (fBody && fWorld && fWorld->GetWorld())
	{
		fBody->GetUserData().pointer = 0;
	}
}

void
DisplayObjectExtensions::SetBody(b2Body* body, PhysicsWorld& world)
{
	if (fBody && fBody != body && fWorld && fWorld->GetWorld())
	{
		fWorld->GetWorld()->DestroyBody(fBody);
	}
	fBody = body;
	fWorld = &world;
}

void
DisplayObjectExtensions::DidMove(bool rotated)
{
	// A move that came from the body itself must not be written back to it, and Box2D does not
	// allow SetTransform while the world is locked.
	if (!fBody || !fWorld || !fWorld->GetWorld() || fWorld->IsLocked()
		|| fOwner.IsProperty(DisplayObject::kIsSyncingFromBody) || !fOwner.GetStage())
	{
		return;
	}
	float s = fWorld->GetPixelsPerMetre();
	b2Vec2 position(fOwner.GetGeometricProperty(DisplayObject::kOriginX) / s,
		fOwner.GetGeometricProperty(DisplayObject::kOriginY) / s);
	// Without a turn the body keeps its own angle.
	float angle = rotated
		? (float)(fOwner.GetGeometricProperty(DisplayObject::kRotation) * kDegreesToRadians)
		: fBody->GetAngle();
	if (!position.IsValid() || !isfinite(angle))
	{
		return;
	}
	fBody->SetAwake(true);
	fBody->SetTransform(position, angle);
}

DisplayObjectExtensions*
DisplayObjectExtensions::Of(const DisplayObject& object)
{
	return static_cast<DisplayObjectExtensions*>(object.GetExtensions());
}

} // namespace Kav
