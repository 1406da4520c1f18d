/*
 * Builds the events for contacts between bodies and between a particle and a body, and names each
 * one. The constructors only store what they are given, and the Name and Phase overrides return
 * fixed strings that tell listeners the events apart. Object pointers are kept without being
 * copied or owned, so an event must not outlive the objects it mentions.
 */
#include "Kav_CollisionEvent.h"

#include "Kav_EventSources.h"

namespace Kav
{

// Starting with fOther null makes Push write the object1/object2 form until Offer names a
// receiver. The contact is null until SetContact is called.
BaseCollisionEvent::BaseCollisionEvent(
	const MEventObject* object1, const MEventObject* object2,
	float x, float y, int element1, int element2) :
	fObject1(object1),
	fObject2(object2),
	fX(x),
	fY(y),
	fElement1(element1),
	fElement2(element2),
	fOther(NULL),
	fContact(NULL)
{
}

// Only the pointer to phase is kept, so the string has to live as long as the event, as a literal
// does.
CollisionEvent::CollisionEvent(
	const MEventObject* object1, const MEventObject* object2,
	float x, float y, int element1, int element2, const char* phase) :
	BaseCollisionEvent(object1, object2, x, y, element1, element2),
	fPhase(phase)
{
}

const char*
CollisionEvent::Name() const
{
	return "collision";
}

PreCollisionEvent::PreCollisionEvent(
	const MEventObject* object1, const MEventObject* object2,
	float x, float y, int element1, int element2) :
	BaseCollisionEvent(object1, object2, x, y, element1, element2)
{
}

const char*
PreCollisionEvent::Name() const
{
	return "preCollision";
}

PostCollisionEvent::PostCollisionEvent(
	const MEventObject* object1, const MEventObject* object2,
	float x, float y, int element1, int element2, double force, double friction) :
	BaseCollisionEvent(object1, object2, x, y, element1, element2),
	fForce(force),
	fFriction(friction)
{
}

const char*
PostCollisionEvent::Name() const
{
	return "postCollision";
}

// ----------------------------------------------------------------------------

ParticleCollisionEvent::ParticleCollisionEvent(
	const MEventObject* object, int element, const MEventObject* particleSystem,
	float x, float y, const unsigned char* color) :
	fObject(object),
	fElement(element),
	fParticleSystem(particleSystem),
	fX(x),
	fY(y)
{
	// The four bytes are copied, so the caller's buffer may go away afterwards; a null color gives
	// 0, 0, 0, 0.
	for (int i = 0; i < 4; ++i)
	{
		fColor[i] = color ? color[i] : 0;
	}
}

const char*
ParticleCollisionEvent::Name() const
{
	return "particleCollision";
}

ParticleCollisionBeganEvent::ParticleCollisionBeganEvent(
	const MEventObject* object, int element, const MEventObject* particleSystem,
	float x, float y, float normalX, float normalY, const unsigned char* color) :
	ParticleCollisionEvent(object, element, particleSystem, x, y, color),
	fNormalX(normalX),
	fNormalY(normalY)
{
}

// ParticleCollisionEvent::Push calls this through the virtual table to fill the phase field.
const char*
ParticleCollisionBeganEvent::Phase() const
{
	return "began";
}

ParticleCollisionEndedEvent::ParticleCollisionEndedEvent(
	const MEventObject* object, int element, const MEventObject* particleSystem,
	float x, float y, const unsigned char* color) :
	ParticleCollisionEvent(object, element, particleSystem, x, y, color)
{
}

const char*
ParticleCollisionEndedEvent::Phase() const
{
	return "ended";
}

} // namespace Kav
