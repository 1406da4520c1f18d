// The Lua side of a physics body: the body keys and methods of a display
// object's proxy, and the body of a display object argument.

#include "Kav_DisplayObjectExtensions.h"

#include "Kav_DisplayObject.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_PhysicsMass.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

// The engine sums the mass again on these changes and aborts on a mass it
// cannot take: such a change is refused instead.
const char kUnsoundMass[] = "%s cannot be set: a fixture is too small for its distance from the body's origin, or the mass is not a finite number";

// The position of a name in this list is the number Lookup returns for it, so the list and the
// enum below must keep the same order. A new key goes into both at the same place.
const char* const kKeys[] = {
	"isAwake",
	"isBodyActive",
	"isBullet",
	"isSleepingAllowed",
	"isFixedRotation",
	"angularVelocity",
	"linearDamping",
	"angularDamping",
	"bodyType",
	"setLinearVelocity",
	"getLinearVelocity",
	"applyForce",
	"applyTorque",
	"applyLinearImpulse",
	"applyAngularImpulse",
	"resetMassData",
	"isSensor",
	"mass",
	"gravityScale",
	"getMassWorldCenter",
	"getMassLocalCenter",
};

enum
{
	kIsAwake,
	kIsBodyActive,
	kIsBullet,
	kIsSleepingAllowed,
	kIsFixedRotation,
	kAngularVelocity,
	kLinearDamping,
	kAngularDamping,
	kBodyType,
	kSetLinearVelocity,
	kGetLinearVelocity,
	kApplyForce,
	kApplyTorque,
	kApplyLinearImpulse,
	kApplyAngularImpulse,
	kResetMassData,
	kIsSensor,
	kMass,
	kGravityScale,
	kGetMassWorldCenter,
	kGetMassLocalCenter,

	// Has to stay last: it is the length of kKeys given to the hash and to DumpProperties.
	kNumKeys
};

const StringHash&
Hash(lua_State* L)
{
	// Built on the first call and then shared by later lookups, so the key table is hashed only
	// once.
	static StringHash* sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(kKeys),
		kNumKeys, 0, 0, 1, __FILE__, __LINE__);
	return *sHash;
}

// Lua code sees degrees and Box2D works in radians, so angular velocity passes through one of
// these factors in each direction.
const double kDegreesToRadians = PhysicsWorld::kPi / 180.0;
const double kRadiansToDegrees = 180.0 / PhysicsWorld::kPi;

const char*
BodyTypeName(b2BodyType type)
{
	switch (type)
	{
		case b2_staticBody: return "static";
		case b2_kinematicBody: return "kinematic";
		default: return "dynamic";
	}
}

bool
IsFinite(lua_Number a)
{
	return isfinite(a) != 0;
}

// The numbers at index and the following count - 1 arguments, when every one
// is finite: the engine's math would carry a NaN into every later step.
bool
ReadFinite(lua_State* L, int index, int count, lua_Number* out)
{
	for (int i = 0; i < count; i++)
	{
		// lua_tonumber gives 0 for a missing or non-numeric argument, so such an argument passes
		// the test as 0; only NaN and infinities are turned down.
		out[i] = lua_tonumber(L, index + i);
		if (!IsFinite(out[i]))
		{
			return false;
		}
	}
	return true;
}

int
setLinearVelocity(lua_State* L)
{
	PhysicsWorld* world = nullptr;
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1, &world);
	lua_Number v[2];
	if (!body || body->GetType() == b2_staticBody || !ReadFinite(L, 2, 2, v))
	{
		return 0;
	}
	// Lua gives pixels per second and Box2D takes metres per second: at 30 pixels per metre, 60
	// becomes 2.
	float s = world->GetPixelsPerMetre();
	b2Vec2 velocity((float)v[0] / s, (float)v[1] / s);
	// A zero velocity leaves a sleeping body asleep.
	if (velocity.LengthSquared() > 0.0f)
	{
		body->SetAwake(true);
	}
	body->SetLinearVelocity(velocity);
	return 0;
}

int
getLinearVelocity(lua_State* L)
{
	PhysicsWorld* world = nullptr;
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1, &world);
	if (!body)
	{
		// No results are returned, so the caller reads nil for both components.
		return 0;
	}
	float s = world->GetPixelsPerMetre();
	const b2Vec2& v = body->GetLinearVelocity();
	lua_pushnumber(L, v.x * s);
	lua_pushnumber(L, v.y * s);
	return 2;
}

int
applyForce(lua_State* L)
{
	PhysicsWorld* world = nullptr;
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1, &world);
	lua_Number v[4];
	if (!body || body->GetType() != b2_dynamicBody || !ReadFinite(L, 2, 4, v))
	{
		return 0;
	}
	b2Vec2 force((float)v[0], (float)v[1]);
	// Only the point is converted from pixels to metres; the force goes through unscaled. The
	// point is a world position, and a force applied away from the centre of mass also turns the
	// body.
	b2Vec2 point((float)v[2] / world->GetPixelsPerMetre(), (float)v[3] / world->GetPixelsPerMetre());
	body->ApplyForce(force, point, true);
	return 0;
}

int
applyTorque(lua_State* L)
{
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1);
	lua_Number t;
	if (!body || body->GetType() != b2_dynamicBody || !ReadFinite(L, 2, 1, &t))
	{
		return 0;
	}
	// Passed on unscaled, and the last argument wakes a sleeping body.
	body->ApplyTorque((float)t, true);
	return 0;
}

int
applyLinearImpulse(lua_State* L)
{
	PhysicsWorld* world = nullptr;
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1, &world);
	lua_Number v[4];
	if (!body || body->GetType() != b2_dynamicBody || !ReadFinite(L, 2, 4, v))
	{
		return 0;
	}
	b2Vec2 impulse((float)v[0], (float)v[1]);
	b2Vec2 point((float)v[2] / world->GetPixelsPerMetre(), (float)v[3] / world->GetPixelsPerMetre());
	// Unlike a force, an impulse changes the velocity at once: 6 applied to a mass of 2 adds 3
	// metres per second.
	body->ApplyLinearImpulse(impulse, point, true);
	return 0;
}

int
applyAngularImpulse(lua_State* L)
{
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1);
	lua_Number i;
	if (!body || body->GetType() != b2_dynamicBody || !ReadFinite(L, 2, 1, &i))
	{
		return 0;
	}
	// Changes the spin at once, divided by the rotational inertia; a body with fixed rotation does
	// not respond.
	body->ApplyAngularImpulse((float)i, true);
	return 0;
}

int
resetMassData(lua_State* L)
{
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1);
	if (!body)
	{
		return 0;
	}
	// Tested before the call, because ResetMassData sums the mass from the fixtures again and
	// cannot report a failure.
	if (!PhysicsMass::IsSound(*body))
	{
		OrvaneLuaError(L, "object:resetMassData() cannot reset the mass: a fixture is too small for its distance from the body's origin, or the mass is not a finite number");
		return 0;
	}
	body->ResetMassData();
	return 0;
}

int
PushCentre(lua_State* L, bool isWorld)
{
	PhysicsWorld* world = nullptr;
	b2Body* body = DisplayObjectExtensions::ToBody(L, 1, &world);
	if (!body)
	{
		return 0;
	}
	float s = world->GetPixelsPerMetre();
	// The world centre follows the body's position and angle, while the local one is measured from
	// the body's origin. Both are scaled back to pixels below.
	b2Vec2 c = isWorld ? body->GetWorldCenter() : body->GetLocalCenter();
	lua_pushnumber(L, c.x * s);
	lua_pushnumber(L, c.y * s);
	return 2;
}

int
getMassWorldCenter(lua_State* L)
{
	return PushCentre(L, true);
}

int
getMassLocalCenter(lua_State* L)
{
	return PushCentre(L, false);
}

// The pushed function carries no reference to the object. It finds its body through argument 1
// when called, so scripts have to use the colon form. The returned 1 is the value count that
// ValueForKey passes on.
int
PushMethod(lua_State* L, lua_CFunction f)
{
	lua_pushcfunction(L, f);
	return 1;
}

} // namespace

b2Body*
DisplayObjectExtensions::ToBody(lua_State* L, int index, PhysicsWorld** world)
{
	DisplayObject* object = LuaLibDisplay::ToDisplayObject(L, index);
	DisplayObjectExtensions* extensions = object ? Of(*object) : nullptr;
	// A body is handed out only while its b2World exists, since the body's memory goes with it. On
	// failure the world argument stays unwritten, so callers must test the body before they use
	// the world.
	if (!extensions || !extensions->fBody || !extensions->fWorld || !extensions->fWorld->GetWorld())
	{
		return nullptr;
	}
	if (world)
	{
		*world = extensions->fWorld;
	}
	return extensions->fBody;
}

int
DisplayObjectExtensions::PushProperties(lua_State* L, const MLuaProxyOwner& object) const
{
	String out(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kKeys, kNumKeys, out);
	// lua_pushstring would push nil for a null pointer; the empty string keeps the result a
	// string.
	lua_pushstring(L, out.GetString() ? out.GetString() : "");
	return 1;
}

int
DisplayObjectExtensions::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	// Returning 0 means that nothing was pushed and the key is not answered here.
	if (!key || !fBody || !fWorld || !fWorld->GetWorld())
	{
		return 0;
	}
	// Compared by hand because this key is not in kKeys; that also keeps it out of the dump it
	// produces.
	if (0 == strcmp(key, "_properties"))
	{
		return PushProperties(L, object);
	}
	const b2Body& body = *fBody;
	switch (Hash(L).Lookup(key))
	{
		case kIsAwake: lua_pushboolean(L, body.IsAwake()); return 1;
		case kIsBodyActive: lua_pushboolean(L, body.IsEnabled()); return 1;
		case kIsBullet: lua_pushboolean(L, body.IsBullet()); return 1;
		case kIsSleepingAllowed: lua_pushboolean(L, body.IsSleepingAllowed()); return 1;
		case kIsFixedRotation: lua_pushboolean(L, body.IsFixedRotation()); return 1;
		case kAngularVelocity: lua_pushnumber(L, body.GetAngularVelocity() * kRadiansToDegrees); return 1;
		case kLinearDamping: lua_pushnumber(L, body.GetLinearDamping()); return 1;
		case kAngularDamping: lua_pushnumber(L, body.GetAngularDamping()); return 1;
		case kBodyType: lua_pushstring(L, BodyTypeName(body.GetType())); return 1;
		case kSetLinearVelocity: return PushMethod(L, setLinearVelocity);
		case kGetLinearVelocity: return PushMethod(L, getLinearVelocity);
		case kApplyForce: return PushMethod(L, applyForce);
		case kApplyTorque: return PushMethod(L, applyTorque);
		case kApplyLinearImpulse: return PushMethod(L, applyLinearImpulse);
		case kApplyAngularImpulse: return PushMethod(L, applyAngularImpulse);
		case kResetMassData: return PushMethod(L, resetMassData);
		// The sensor flag belongs to each fixture, so the body has no single value to report.
		// Returning 1 still marks the key as answered, with nil.
		case kIsSensor: lua_pushnil(L); return 1;
		case kMass: lua_pushnumber(L, body.GetMass()); return 1;
		case kGravityScale: lua_pushnumber(L, body.GetGravityScale()); return 1;
		case kGetMassWorldCenter: return PushMethod(L, getMassWorldCenter);
		case kGetMassLocalCenter: return PushMethod(L, getMassLocalCenter);
		default: return 0;
	}
}

namespace
{

void
SetBodyActive(lua_State* L, PhysicsWorld& world, b2Body& body, bool flag)
{
	// Box2D does not allow enabling or disabling a body during a step, so this is refused with a
	// message while the world is locked.
	if (world.IsLocked())
	{
		OrvaneLuaError(L, "%s cannot be called when the world is locked and in the middle of number crunching, such as during a collision event",
			"display object property isBodyActive cannot be set");
		return;
	}
	body.SetEnabled(flag);
}

void
SetFixedRotation(lua_State* L, b2Body& body, bool flag)
{
	// Turning the rotation lock off brings the rotational inertia back into the mass, so the body
	// is tested as it would be afterwards, with false in place of its present flag. Turning the
	// lock on needs no such test.
	if (!flag && !PhysicsMass::IsSound(body, PhysicsMass::Added{ nullptr, 0.0f }, body.GetType(), false))
	{
		OrvaneLuaError(L, kUnsoundMass, "display object property isFixedRotation");
		return;
	}
	body.SetFixedRotation(flag);
}

void
SetAngularVelocity(b2Body& body, lua_Number number)
{
	if (IsFinite(number) && body.GetType() != b2_staticBody)
	{
		// 180 degrees per second becomes about 3.14 radians per second. As with the linear
		// velocity, zero does not wake the body.
		float w = (float)(number * kDegreesToRadians);
		if (w != 0.0f)
		{
			body.SetAwake(true);
		}
		body.SetAngularVelocity(w);
	}
}

void
SetBodyType(lua_State* L, PhysicsWorld& world, b2Body& body, int valueIndex)
{
	// lua_isstring also accepts numbers; a value of another type leaves the body type as it is.
	const char* name = lua_isstring(L, valueIndex) ? lua_tostring(L, valueIndex) : nullptr;
	// The engine aborts on a type change inside a step.
	if (!name || world.IsLocked())
	{
		return;
	}
	// A name other than "static" or "kinematic" selects dynamic.
	b2BodyType type = 0 == strcmp(name, "static") ? b2_staticBody
		: 0 == strcmp(name, "kinematic")          ? b2_kinematicBody
												  : b2_dynamicBody;
	// The test takes the new type rather than the present one, because a body that becomes dynamic
	// needs a usable mass that it did not need before.
	if (!PhysicsMass::IsSound(body, PhysicsMass::Added{ nullptr, 0.0f }, type, body.IsFixedRotation()))
	{
		OrvaneLuaError(L, kUnsoundMass, "display object property bodyType");
		return;
	}
	body.SetType(type);
}

} // namespace

// True means that the key belongs to the body, even when the value was refused: a NaN for
// linearDamping keeps the old damping and still returns true, so the assignment does not go on to
// the object's own table.
bool
DisplayObjectExtensions::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key || !fBody || !fWorld || !fWorld->GetWorld())
	{
		return false;
	}
	int index = Hash(L).Lookup(key);
	if (index < 0)
	{
		return false;
	}
	b2Body& body = *fBody;
	// Both readings are taken before the key is known; neither raises an error nor changes the
	// stack. A value that is no number reads as 0, so assigning such a value to gravityScale
	// switches gravity off for the body.
	bool flag = lua_toboolean(L, valueIndex) != 0;
	lua_Number number = lua_tonumber(L, valueIndex);
	switch (index)
	{
		case kIsAwake:
			body.SetAwake(flag);
			break;
		case kIsBodyActive:
			SetBodyActive(L, *fWorld, body, flag);
			break;
		case kIsBullet:
			body.SetBullet(flag);
			break;
		case kIsSleepingAllowed:
			body.SetSleepingAllowed(flag);
			if (!flag)
			{
				body.SetAwake(true);
			}
			break;
		case kIsFixedRotation:
			SetFixedRotation(L, body, flag);
			break;
		case kAngularVelocity:
			SetAngularVelocity(body, number);
			break;
		case kLinearDamping:
			// A NaN here would spread into the velocity at the next step and from there into the
			// position.
			if (IsFinite(number))
			{
				body.SetLinearDamping((float)number);
			}
			break;
		case kAngularDamping:
			if (IsFinite(number))
			{
				body.SetAngularDamping((float)number);
			}
			break;
		case kBodyType:
			SetBodyType(L, *fWorld, body, valueIndex);
			break;
		case kIsSensor:
			// Sets the fixtures the body has now; one added later brings its own flag.
			for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
			{
				f->SetSensor(flag);
			}
			break;
		case kGravityScale:
			if (IsFinite(number))
			{
				body.SetGravityScale((float)number);
			}
			break;
		default:
			// Read-only keys and methods go on to the object's own table.
			return false;
	}
	return true;
}

} // namespace Kav
