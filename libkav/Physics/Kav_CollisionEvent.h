#ifndef Kav_CollisionEvent_H
#define Kav_CollisionEvent_H

#include "Kav_Event.h"

namespace Kav
{

class MEventObject;
class MEventValue;

// A contact between two physics bodies. Offered to the first body's object
// (other = the second), then to the second (other = the first), then to
// Runtime, each only while no listener answered true.
class BaseCollisionEvent : public BaseEvent
{
	public:
		BaseCollisionEvent(
			const MEventObject* object1, const MEventObject* object2,
			float x, float y, int element1, int element2);

	public:
		virtual int Push(lua_State* L) const;
		// True when one of the two objects handled it; otherwise the status of
		// the dispatch to Runtime.
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	public:
		// The physics.contact userdata; borrowed, may be null.
		void SetContact(const MEventValue* contact) { fContact = contact; }

	private:
		bool Offer(lua_State* L, const MEventObject* receiver, const MEventObject* other) const;

	private:
		const MEventObject* fObject1;
		const MEventObject* fObject2;
		float fX;
		float fY;
		int fElement1;
		int fElement2;
		// Set only while the event is offered to one of the two objects.
		mutable const MEventObject* fOther;
		const MEventValue* fContact;
};

class CollisionEvent : public BaseCollisionEvent
{
	public:
		// phase is "began" or "ended".
		CollisionEvent(
			const MEventObject* object1, const MEventObject* object2,
			float x, float y, int element1, int element2, const char* phase);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const char* fPhase;
};

class PreCollisionEvent : public BaseCollisionEvent
{
	public:
		PreCollisionEvent(
			const MEventObject* object1, const MEventObject* object2,
			float x, float y, int element1, int element2);

	public:
		virtual const char* Name() const;
};

class PostCollisionEvent : public BaseCollisionEvent
{
	public:
		PostCollisionEvent(
			const MEventObject* object1, const MEventObject* object2,
			float x, float y, int element1, int element2, double force, double friction);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		double fForce;
		double fFriction;
};

// A particle touching a body. The producer resolves the physics objects into
// what the table shows: the body's object (may be null) and its fixture's
// element, the particle system's object (may be null), the position in
// content units and the particle's colour bytes. Offered to the body's object,
// then the particle system's, then Runtime.
class ParticleCollisionEvent : public BaseEvent
{
	public:
		ParticleCollisionEvent(
			const MEventObject* object, int element, const MEventObject* particleSystem,
			float x, float y, const unsigned char* color);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	protected:
		virtual const char* Phase() const = 0;

	private:
		const MEventObject* fObject;
		int fElement;
		const MEventObject* fParticleSystem;
		float fX;
		float fY;
		unsigned char fColor[4];
};

class ParticleCollisionBeganEvent : public ParticleCollisionEvent
{
	public:
		// color holds r, g, b, a bytes.
		ParticleCollisionBeganEvent(
			const MEventObject* object, int element, const MEventObject* particleSystem,
			float x, float y, float normalX, float normalY, const unsigned char* color);

	public:
		virtual int Push(lua_State* L) const;

	protected:
		virtual const char* Phase() const;

	private:
		float fNormalX;
		float fNormalY;
};

class ParticleCollisionEndedEvent : public ParticleCollisionEvent
{
	public:
		ParticleCollisionEndedEvent(
			const MEventObject* object, int element, const MEventObject* particleSystem,
			float x, float y, const unsigned char* color);

	protected:
		virtual const char* Phase() const;
};

} // namespace Kav

#endif
