/*
 * Filters contact callbacks and turns those that pass into events for the sink. The four body
 * callbacks each test a flag of the world and meet in Report, which drops pairs without two
 * objects on stage, finds the contact point and dispatches through Send. Particle contacts take a
 * separate path through ReportParticle, which tests no flag and accepts a missing body object or
 * system. The events point to wrappers and a contact loan that are local to these methods, so they
 * must not be kept after the dispatch.
 */
#include "Kav_PhysicsContactListener.h"

#include "Kav_CollisionEvent.h"
#include "Kav_DisplayObject.h"
#include "Kav_EventSources.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibPhysicsContact.h"
#include "Kav_MEventSink.h"
#include "Kav_PhysicsWorld.h"

#include <box2d/box2d.h>

#include <memory>

namespace Kav
{

namespace
{

// A body's display object as the collision events see it.
class EventObject : public MEventObject
{
	public:
		// Keeps a reference only, so the display object must outlive the wrapper.
		explicit EventObject(DisplayObject& object) :
			fObject(object) {}

		virtual void PushValue(lua_State* L) const override
		{
			LuaLibDisplay::PushProxy(L, fObject);
		}

		virtual bool DispatchEvent(lua_State* L, const MEvent& event) const override
		{
			return fObject.DispatchEvent(L, event);
		}

	private:
		DisplayObject& fObject;
};

// Null for bodies without user data and for the ground body. The const_cast serves only to reach
// the user data, which is read and not changed.
DisplayObject*
ObjectOf(const b2Fixture& fixture)
{
	void* data = reinterpret_cast<void*>(const_cast<b2Fixture&>(fixture).GetBody()->GetUserData().pointer);
	if (!data || data == PhysicsWorld::GetGroundMarker())
	{
		return nullptr;
	}
	return static_cast<DisplayObject*>(data);
}

// The contact point in pixels: the first manifold point, or the mean of all,
// in the manifold's own frame unless content coordinates are asked for.
b2Vec2
ContactPoint(const b2Contact& contact, const PhysicsWorld& world)
{
	const b2Fixture& fixtureA = *contact.GetFixtureA();
	const b2Fixture& fixtureB = *contact.GetFixtureB();
	const b2Manifold& manifold = *contact.GetManifold();
	int n = manifold.pointCount;
	// With two manifold points this gives 2 when averaging is on and 1 when it is off; with no
	// points it gives 0 either way.
	int used = world.GetAverageCollisionPositions() ? n : (n > 0 ? 1 : 0);
	if (used == 0)
	{
		// A sensor's contact has no manifold points. Returning here also keeps the mean below from
		// dividing by zero.
		return b2Vec2(0.0f, 0.0f);
	}
	b2Vec2 sum(0.0f, 0.0f);
	if (world.GetReportContentCoordinates())
	{
		b2WorldManifold manifoldInWorld;
		// The manifold stores its points relative to the bodies, so both transforms and both shape
		// radii are needed to place them in the world.
		manifoldInWorld.Initialize(&manifold, fixtureA.GetBody()->GetTransform(), fixtureA.GetShape()->m_radius,
			fixtureB.GetBody()->GetTransform(), fixtureB.GetShape()->m_radius);
		for (int i = 0; i < used; i++)
		{
			sum += manifoldInWorld.points[i];
		}
	}
	else
	{
		for (int i = 0; i < used; i++)
		{
			sum += manifold.points[i].localPoint;
		}
	}
	float scale = world.GetPixelsPerMetre();
	// Mean first, then pixels: x values of 1 and 3 metres at 30 pixels per metre give 4 / 2 * 30 =
	// 60.
	return b2Vec2(sum.x / used * scale, sum.y / used * scale);
}

// Sends one contact event, lending it the contact while it is dispatched.
template <class Event, class... Args>
void
Send(MEventSink& sink, LuaLibPhysicsContact::Loan& contact, Args&&... args)
{
	// The event lives on this stack frame, and the contact is attached before the sink sees it.
	Event event(std::forward<Args>(args)...);
	event.SetContact(&contact);
	sink.DispatchEvent(event);
}

// The largest normal and tangent impulses of a solved contact.
void
StrongestImpulses(const b2ContactImpulse* impulse, float& force, float& friction)
{
	// Each maximum is taken by itself, so the two may come from different points. A null impulse
	// leaves both at 0.
	force = friction = 0.0f;
	for (int i = 0; impulse && i < impulse->count; i++)
	{
		force = b2Max(force, impulse->normalImpulses[i]);
		friction = b2Max(friction, impulse->tangentImpulses[i]);
	}
}

} // namespace

// Both references are kept for the listener's whole life, so the sink and the world must outlive
// it.
PhysicsContactListener::PhysicsContactListener(MEventSink& sink, PhysicsWorld& world) :
	fSink(sink),
	fWorld(world)
{
}

void
PhysicsContactListener::BeginContact(b2Contact* contact)
{
	// Began and ended phases share this one flag; the solver callbacks have one each. Testing it
	// first spares the work of building an event.
	if (fWorld.GetFlags() & PhysicsWorld::kCollisionListener)
	{
		Report(contact, kBegan, nullptr);
	}
}

void
PhysicsContactListener::EndContact(b2Contact* contact)
{
	if (fWorld.GetFlags() & PhysicsWorld::kCollisionListener)
	{
		Report(contact, kEnded, nullptr);
	}
}

void
PhysicsContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
	if (fWorld.GetFlags() & PhysicsWorld::kPreCollisionListener)
	{
		Report(contact, kPre, nullptr);
	}
}

void
PhysicsContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
	if (fWorld.GetFlags() & PhysicsWorld::kPostCollisionListener)
	{
		Report(contact, kPost, impulse);
	}
}

void
PhysicsContactListener::Report(b2Contact* contact, Kind kind, const b2ContactImpulse* impulse)
{
	const b2Fixture& fixtureA = *contact->GetFixtureA();
	const b2Fixture& fixtureB = *contact->GetFixtureB();
	DisplayObject* object1 = ObjectOf(fixtureA);
	DisplayObject* object2 = ObjectOf(fixtureB);
	// Both sides are needed: contacts with the ground body, or with an object that is off the
	// stage, make no event.
	if (!object1 || !object2 || !object1->GetStage() || !object2->GetStage())
	{
		return;
	}

	b2Vec2 point = ContactPoint(*contact, fWorld);
	EventObject eventObject1(*object1);
	EventObject eventObject2(*object2);
	int element1 = PhysicsWorld::GetElement(fixtureA);
	int element2 = PhysicsWorld::GetElement(fixtureB);
	LuaLibPhysicsContact::Loan loan(contact);
	switch (kind)
	{
		case kBegan:
		case kEnded:
			// Both phases use the same event class and differ only in the phase name.
			Send<CollisionEvent>(fSink, loan, &eventObject1, &eventObject2, point.x, point.y, element1, element2,
				kind == kBegan ? "began" : "ended");
			break;
		case kPre:
			Send<PreCollisionEvent>(fSink, loan, &eventObject1, &eventObject2, point.x, point.y, element1, element2);
			break;
		case kPost:
		{
			float force, friction;
			StrongestImpulses(impulse, force, friction);
			Send<PostCollisionEvent>(fSink, loan, &eventObject1, &eventObject2, point.x, point.y, element1, element2,
				force, friction);
			break;
		}
	}
}

void
PhysicsContactListener::ReportParticle(const ParticleSolver::FixtureContact& contact, bool began)
{
	DisplayObject* object = ObjectOf(*contact.fixture);
	DisplayObject* system = static_cast<DisplayObject*>(contact.userData);
	// Unlike in Report, a missing object does not stop the event; only one that exists but is off
	// the stage does.
	if ((object && !object->GetStage()) || (system && !system->GetStage()))
	{
		return;
	}
	// Null stands for a missing side in the event. The owners are declared before the event and so
	// outlive its dispatch.
	std::unique_ptr<EventObject> bodyObject(object ? new EventObject(*object) : nullptr);
	std::unique_ptr<EventObject> systemObject(system ? new EventObject(*system) : nullptr);
	int element = PhysicsWorld::GetElement(*contact.fixture);
	float scale = fWorld.GetPixelsPerMetre();
	float x = contact.position.x * scale;
	float y = contact.position.y * scale;
	if (began)
	{
		// The position is in pixels while the normal stays a plain direction. The ended event
		// below carries no normal.
		ParticleCollisionBeganEvent event(bodyObject.get(), element, systemObject.get(), x, y,
			contact.normal.x, contact.normal.y, contact.color);
		fSink.DispatchEvent(event);
	}
	else
	{
		ParticleCollisionEndedEvent event(bodyObject.get(), element, systemObject.get(), x, y, contact.color);
		fSink.DispatchEvent(event);
	}
}

} // namespace Kav
