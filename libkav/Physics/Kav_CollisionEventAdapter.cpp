/*
 * Turns collision events into Lua fields and decides who receives them. Each Push runs its base
 * class's Push first and then adds its own fields. Dispatch tries the objects involved in turn and
 * falls back to BaseEvent::Dispatch when none of them handled the event. For two bodies, fOther
 * carries the current receiver's counterpart from Offer to Push, so the same event reads
 * differently for each receiver.
 */
#include "Kav_CollisionEvent.h"

#include "Kav_LuaEventFields.h"
#include "Kav_EventSources.h"

namespace Kav
{

using namespace EventFields;

int
BaseCollisionEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);

	if (fOther)
	{
		// selfElement always belongs to the receiver.
		bool receiverIsObject2 = fOther == fObject1;
		SetValue(L, "other", fOther);
		// With elements 3 and 7, the first object sees self 3 and other 7; the second object sees
		// self 7 and other 3.
		SetInteger(L, "selfElement", receiverIsObject2 ? fElement2 : fElement1);
		SetInteger(L, "otherElement", receiverIsObject2 ? fElement1 : fElement2);
	}
	else
	{
		SetValue(L, "object1", fObject1);
		SetValue(L, "object2", fObject2);
		SetInteger(L, "element1", fElement1);
		SetInteger(L, "element2", fElement2);
	}

	SetNumber(L, "x", fX);
	SetNumber(L, "y", fY);
	SetValue(L, "contact", fContact);
	return 1;
}

bool
BaseCollisionEvent::Offer(lua_State* L, const MEventObject* receiver, const MEventObject* other) const
{
	// A missing receiver counts as not handled, so Dispatch moves on to the next one.
	if (!receiver)
	{
		return false;
	}

	// The destructor clears fOther when Offer returns, so a later dispatch to Runtime gets the
	// object1/object2 form again. Push is const, which is why the field is mutable.
	struct OtherScope
	{
			const MEventObject*& fField;
			OtherScope(const MEventObject*& field, const MEventObject* value) :
				fField(field) { fField = value; }
			~OtherScope() { fField = NULL; }
	} scope(fOther, other);

	return receiver->DispatchEvent(L, *this);
}

int
BaseCollisionEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	if (Offer(L, fObject1, fObject2) || Offer(L, fObject2, fObject1))
	{
		return true;
	}
	return BaseEvent::Dispatch(L, sink);
}

int
CollisionEvent::Push(lua_State* L) const
{
	BaseCollisionEvent::Push(L);
	SetString(L, "phase", fPhase);
	return 1;
}

int
PostCollisionEvent::Push(lua_State* L) const
{
	BaseCollisionEvent::Push(L);
	SetNumber(L, "force", fForce);
	SetNumber(L, "friction", fFriction);
	return 1;
}

// ----------------------------------------------------------------------------

int
ParticleCollisionEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "phase", Phase());
	SetValue(L, "object", fObject);
	SetInteger(L, "element", fElement);
	SetValue(L, "particleSystem", fParticleSystem);
	SetNumber(L, "x", fX);
	SetNumber(L, "y", fY);
	SetColor(L, fColor);
	return 1;
}

int
ParticleCollisionEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	if (fObject && fObject->DispatchEvent(L, *this))
	{
		return true;
	}
	if (fParticleSystem && fParticleSystem->DispatchEvent(L, *this))
	{
		return true;
	}
	return BaseEvent::Dispatch(L, sink);
}

int
ParticleCollisionBeganEvent::Push(lua_State* L) const
{
	ParticleCollisionEvent::Push(L);
	SetNumber(L, "normalX", fNormalX);
	SetNumber(L, "normalY", fNormalY);
	return 1;
}

} // namespace Kav
