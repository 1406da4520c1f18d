// physics.newJoint and the "physics.joint" userdata: joints read and written
// by name in the game's units (pixels, degrees).

#include "Kav_LuaLibPhysics.h"

#include "Kav_DisplayObjectExtensions.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataWrapper.h"
#include "Kav_MFrameHookHost.h"
#include "Kav_PhysicsWorld.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <string.h>

namespace Kav
{

const char LuaLibPhysics::kJointMetatable[] = "physics.joint";

namespace
{

const char kNewJoint[] = "physics.newJoint()";
// Box2D works in radians and Lua in degrees: 90 degrees times kToRadians is about 1.571.
const float kToRadians = (float)(PhysicsWorld::kPi / 180.0);
const float kToDegrees = (float)(180.0 / PhysicsWorld::kPi);

typedef PhysicsWorld::JointInfo JointInfo;

// A live joint of a "physics.joint" argument, with its world and what the
// library keeps of it; false when the userdata is inert.
struct Joint
{
		LuaUserdataWrapper* fWrapper = nullptr;
		b2Joint* fJoint = nullptr;
		PhysicsWorld* fWorld = nullptr;
		JointInfo* fInfo = nullptr;
		float fScale = 1.0f;

		// Fills the fields for the argument at index. When it returns false, fInfo may be null, so
		// Type() and As() are only for a joint that was read with success; callers test Read first
		// and let && or || stop there.
		bool Read(lua_State* L, int index)
		{
			fWrapper = static_cast<LuaUserdataWrapper*>(Lua::CheckUserdata(L, index, LuaLibPhysics::kJointMetatable));
			fJoint = fWrapper ? static_cast<b2Joint*>(fWrapper->GetObject()) : nullptr;
			fWorld = &LuaLibPhysics::GetPhysicsWorld(L);
			if (!fJoint || !fWorld->GetWorld())
			{
				return false;
			}
			fInfo = fWorld->GetJointInfo(fJoint);
			fScale = fWorld->GetPixelsPerMetre();
			return fInfo != nullptr;
		}

		int Type() const { return fInfo->fType; }
		// The cast is unchecked: T has to match the engine's type of the joint, which callers
		// settle by Type() or GetType() first. kRopeJoint and kDistanceJoint are both a
		// b2DistanceJoint.
		template <class T>
		T& As() const
		{
			return *static_cast<T*>(fJoint);
		}
};

// Box2D turns the impulse of a step into a force with the inverse of the step time. The frame rate
// stands for it: at 60 frames a second an impulse of 0.5 reads as a force of 30.
float
InverseTimeStep(lua_State* L)
{
	return (float)LuaLibPhysics::GetFrameHookHost(L).GetFrameRate();
}

int
PushPair(lua_State* L, float x, float y)
{
	lua_pushnumber(L, x);
	lua_pushnumber(L, y);
	return 2;
}

// Metres to pixels: at a scale of 30, the point (2, 1) is pushed as 60 and 30.
int
PushPoint(lua_State* L, const b2Vec2& p, float scale)
{
	return PushPair(L, p.x * scale, p.y * scale);
}

// Says which types LocalAnchor can serve. A pulley, touch or gear joint would fall to its default
// branch and be cast to b2FrictionJoint, so callers ask this first.
bool
HasLocalAnchors(int type)
{
	return type != PhysicsWorld::kPulleyJoint && type != PhysicsWorld::kTouchJoint && type != PhysicsWorld::kGearJoint;
}

const b2Vec2&
LocalAnchor(const Joint& j, bool isA)
{
	// The engine's type is used here, not the library's, so a rope needs no case of its own: it is
	// an e_distanceJoint. What is left for the default branch is the friction joint.
	switch (j.fJoint->GetType())
	{
		case e_revoluteJoint: return isA ? j.As<b2RevoluteJoint>().GetLocalAnchorA() : j.As<b2RevoluteJoint>().GetLocalAnchorB();
		case e_prismaticJoint: return isA ? j.As<b2PrismaticJoint>().GetLocalAnchorA() : j.As<b2PrismaticJoint>().GetLocalAnchorB();
		case e_distanceJoint: return isA ? j.As<b2DistanceJoint>().GetLocalAnchorA() : j.As<b2DistanceJoint>().GetLocalAnchorB();
		case e_wheelJoint: return isA ? j.As<b2WheelJoint>().GetLocalAnchorA() : j.As<b2WheelJoint>().GetLocalAnchorB();
		case e_weldJoint: return isA ? j.As<b2WeldJoint>().GetLocalAnchorA() : j.As<b2WeldJoint>().GetLocalAnchorB();
		default: return isA ? j.As<b2FrictionJoint>().GetLocalAnchorA() : j.As<b2FrictionJoint>().GetLocalAnchorB();
	}
}

int
getAnchorA(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) ? PushPoint(L, j.fJoint->GetAnchorA(), j.fScale) : 0;
}
int
getAnchorB(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) ? PushPoint(L, j.fJoint->GetAnchorB(), j.fScale) : 0;
}

int
getLocalAnchorA(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) && HasLocalAnchors(j.Type()) ? PushPoint(L, LocalAnchor(j, true), j.fScale) : 0;
}

int
getLocalAnchorB(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) && HasLocalAnchors(j.Type()) ? PushPoint(L, LocalAnchor(j, false), j.fScale) : 0;
}

int
getReactionForce(lua_State* L)
{
	Joint j;
	if (!j.Read(L, 1))
	{
		return 0;
	}
	b2Vec2 force = j.fJoint->GetReactionForce(InverseTimeStep(L));
	return PushPair(L, force.x, force.y);
}

int
removeSelf(lua_State* L)
{
	Joint j;
	if (j.Read(L, 1))
	{
		// The next world step destroys it.
		j.fWrapper->SetObject(nullptr);
		// The marker takes the place of the wrapper's address, so PushJointOf gives nil when a
		// gear still refers to this joint. Since the wrapper no longer has the joint, a later
		// JointGC leaves the marker in place.
		j.fJoint->GetUserData().pointer = reinterpret_cast<uintptr_t>(LuaUserdataWrapper::GetReleasedMarker());
	}
	return 0;
}

// The engine aborts on lower > upper: the pair is put in order.
int
setRotationLimits(lua_State* L)
{
	// The bounds come in degrees: 90 and -90 become about -1.571 and 1.571. The finite test keeps
	// out NaN, which b2Min and b2Max could not put in order.
	Joint j;
	float lower = (float)lua_tonumber(L, 2) * kToRadians;
	float upper = (float)lua_tonumber(L, 3) * kToRadians;
	if (j.Read(L, 1) && j.Type() == PhysicsWorld::kPivotJoint && isfinite(lower) && isfinite(upper))
	{
		j.As<b2RevoluteJoint>().SetLimits(b2Min(lower, upper), b2Max(lower, upper));
	}
	return 0;
}

int
getRotationLimits(lua_State* L)
{
	Joint j;
	// The type is tested at each call because Lua can take the function from one joint and call it
	// with another: a piston passed to a pivot's getRotationLimits gets no result.
	if (!j.Read(L, 1) || j.Type() != PhysicsWorld::kPivotJoint)
	{
		return 0;
	}
	auto& pivot = j.As<b2RevoluteJoint>();
	return PushPair(L, pivot.GetLowerLimit() * kToDegrees, pivot.GetUpperLimit() * kToDegrees);
}

int
setLimits(lua_State* L)
{
	Joint j;
	float a = (float)lua_tonumber(L, 2);
	float b = (float)lua_tonumber(L, 3);
	// Read comes first in the test, since it sets fScale to the world's scale. The quotients are
	// tested because they are what the engine gets: 60 and -30 at a scale of 30 become the limits
	// -1 and 2.
	if (j.Read(L, 1) && j.Type() == PhysicsWorld::kPistonJoint && isfinite(a / j.fScale) && isfinite(b / j.fScale))
	{
		j.As<b2PrismaticJoint>().SetLimits(b2Min(a, b) / j.fScale, b2Max(a, b) / j.fScale);
	}
	return 0;
}

int
getLimits(lua_State* L)
{
	Joint j;
	if (!j.Read(L, 1) || j.Type() != PhysicsWorld::kPistonJoint)
	{
		return 0;
	}
	auto& piston = j.As<b2PrismaticJoint>();
	return PushPair(L, piston.GetLowerLimit() * j.fScale, piston.GetUpperLimit() * j.fScale);
}

int
getLocalAxisA(lua_State* L)
{
	Joint j;
	if (!j.Read(L, 1))
	{
		return 0;
	}
	if (j.Type() == PhysicsWorld::kPistonJoint)
	{
		return PushPoint(L, j.As<b2PrismaticJoint>().GetLocalAxisA(), j.fScale);
	}
	if (j.Type() == PhysicsWorld::kWheelJoint)
	{
		return PushPoint(L, j.As<b2WheelJoint>().GetLocalAxisA(), j.fScale);
	}
	return 0;
}

int
getGroundAnchorA(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) && j.Type() == PhysicsWorld::kPulleyJoint
		? PushPoint(L, j.As<b2PulleyJoint>().GetGroundAnchorA(), j.fScale)
		: 0;
}

int
getGroundAnchorB(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) && j.Type() == PhysicsWorld::kPulleyJoint
		? PushPoint(L, j.As<b2PulleyJoint>().GetGroundAnchorB(), j.fScale)
		: 0;
}

int
setTarget(lua_State* L)
{
	Joint j;
	if (!j.Read(L, 1) || j.Type() != PhysicsWorld::kTouchJoint)
	{
		return 0;
	}
	// Missing arguments read as 0. IsValid turns down NaN and infinity, and the old target then
	// stays.
	b2Vec2 target((float)lua_tonumber(L, 2) / j.fScale, (float)lua_tonumber(L, 3) / j.fScale);
	if (target.IsValid())
	{
		j.As<b2MouseJoint>().SetTarget(target);
	}
	return 0;
}

int
getTarget(lua_State* L)
{
	Joint j;
	return j.Read(L, 1) && j.Type() == PhysicsWorld::kTouchJoint
		? PushPoint(L, j.As<b2MouseJoint>().GetTarget(), j.fScale)
		: 0;
}

int
PushFunction(lua_State* L, lua_CFunction f)
{
	lua_pushcfunction(L, f);
	return 1;
}

int
PushNumber(lua_State* L, lua_Number value)
{
	lua_pushnumber(L, value);
	return 1;
}

int
PushBoolean(lua_State* L, bool value)
{
	lua_pushboolean(L, value);
	return 1;
}

// Pushes the userdata of a joint that a gear refers to. The joint's user data holds the wrapper's
// address, 0 after JointGC, or the released marker after removeSelf; the last two give nil, and
// neither may be used as a wrapper.
int
PushJointOf(lua_State* L, b2Joint* joint)
{
	auto* wrapper = reinterpret_cast<LuaUserdataWrapper*>(joint->GetUserData().pointer);
	if (!wrapper || wrapper == LuaUserdataWrapper::GetReleasedMarker() || !wrapper->Push(L))
	{
		lua_pushnil(L);
	}
	return 1;
}

bool
Is(const char* key, const char* name)
{
	return 0 == strcmp(key, name);
}

// Angles and angular speeds go out in degrees, torques as the engine has them. A return of 0
// leaves Lua with nil, so a misspelt key raises no error.
int
PivotValue(lua_State* L, const Joint& j, const char* key, float fps)
{
	auto& pivot = j.As<b2RevoluteJoint>();
	if (Is(key, "isMotorEnabled")) return PushBoolean(L, pivot.IsMotorEnabled());
	if (Is(key, "motorSpeed")) return PushNumber(L, pivot.GetMotorSpeed() * kToDegrees);
	if (Is(key, "motorTorque")) return PushNumber(L, pivot.GetMotorTorque(fps));
	if (Is(key, "maxMotorTorque")) return PushNumber(L, pivot.GetMaxMotorTorque());
	if (Is(key, "referenceAngle")) return PushNumber(L, pivot.GetReferenceAngle() * kToDegrees);
	if (Is(key, "jointAngle")) return PushNumber(L, pivot.GetJointAngle() * kToDegrees);
	if (Is(key, "jointSpeed")) return PushNumber(L, pivot.GetJointSpeed() * kToDegrees);
	if (Is(key, "isLimitEnabled")) return PushBoolean(L, pivot.IsLimitEnabled());
	if (Is(key, "setRotationLimits")) return PushFunction(L, setRotationLimits);
	if (Is(key, "getRotationLimits")) return PushFunction(L, getRotationLimits);
	return 0;
}

// The piston moves along a line, so its speed and translation are lengths scaled by s: a motor
// speed of 2 metres a second reads as 60 at a scale of 30. Only its reference angle is in degrees.
int
PistonValue(lua_State* L, const Joint& j, const char* key, float s, float fps)
{
	auto& piston = j.As<b2PrismaticJoint>();
	if (Is(key, "isMotorEnabled")) return PushBoolean(L, piston.IsMotorEnabled());
	if (Is(key, "motorSpeed")) return PushNumber(L, piston.GetMotorSpeed() * s);
	if (Is(key, "motorForce")) return PushNumber(L, piston.GetMotorForce(fps));
	if (Is(key, "maxMotorForce")) return PushNumber(L, piston.GetMaxMotorForce());
	if (Is(key, "getLocalAxisA")) return PushFunction(L, getLocalAxisA);
	if (Is(key, "referenceAngle")) return PushNumber(L, piston.GetReferenceAngle() * kToDegrees);
	if (Is(key, "jointTranslation")) return PushNumber(L, piston.GetJointTranslation() * s);
	if (Is(key, "jointSpeed")) return PushNumber(L, piston.GetJointSpeed() * s);
	if (Is(key, "isLimitEnabled")) return PushBoolean(L, piston.IsLimitEnabled());
	if (Is(key, "setLimits")) return PushFunction(L, setLimits);
	if (Is(key, "getLimits")) return PushFunction(L, getLimits);
	return 0;
}

int
PulleyValue(lua_State* L, const Joint& j, const char* key, float s)
{
	auto& pulley = j.As<b2PulleyJoint>();
	if (Is(key, "getGroundAnchorA")) return PushFunction(L, getGroundAnchorA);
	if (Is(key, "getGroundAnchorB")) return PushFunction(L, getGroundAnchorB);
	if (Is(key, "length1")) return PushNumber(L, pulley.GetLengthA() * s);
	if (Is(key, "length2")) return PushNumber(L, pulley.GetLengthB() * s);
	if (Is(key, "ratio")) return PushNumber(L, pulley.GetRatio());
	return 0;
}

int
WheelValue(lua_State* L, const Joint& j, const char* key, float s)
{
	const JointInfo& info = *j.fInfo;
	auto& wheel = j.As<b2WheelJoint>();
	if (Is(key, "isMotorEnabled")) return PushBoolean(L, wheel.IsMotorEnabled());
	if (Is(key, "motorSpeed")) return PushNumber(L, wheel.GetMotorSpeed() * s);
	if (Is(key, "motorTorque") || Is(key, "maxMotorTorque")) return PushNumber(L, wheel.GetMaxMotorTorque());
	if (Is(key, "getLocalAxisA")) return PushFunction(L, getLocalAxisA);
	if (Is(key, "jointTranslation")) return PushNumber(L, wheel.GetJointTranslation() * s);
	if (Is(key, "jointSpeed")) return PushNumber(L, wheel.GetJointLinearSpeed() * s);
	// The spring keys come from JointInfo, as set by SetSpring or at creation: the engine's joint
	// holds stiffness and damping, not a frequency and a ratio.
	if (Is(key, "springFrequency")) return PushNumber(L, info.fFrequency);
	if (Is(key, "springDampingRatio")) return PushNumber(L, info.fDampingRatio);
	return 0;
}

int
RopeValue(lua_State* L, const Joint& j, const char* key, float s)
{
	const JointInfo& info = *j.fInfo;
	auto& rope = j.As<b2DistanceJoint>();
	if (Is(key, "maxLength")) return PushNumber(L, rope.GetMaxLength() * s);
	if (Is(key, "limitState"))
	{
		lua_pushstring(L, info.fIsTaut ? "upper" : "inactive");
		return 1;
	}
	return 0;
}

// The keys of one joint type; 0 for a key the type does not have.
int
TypeValue(lua_State* L, const Joint& j, const char* key)
{
	float s = j.fScale;
	float fps = InverseTimeStep(L);
	const JointInfo& info = *j.fInfo;
	// The switch goes by the library's type, since a rope and a distance joint are the same engine
	// class but answer to different keys. In each branch the As cast relies on the case label.
	switch (j.Type())
	{
		case PhysicsWorld::kPivotJoint:
			return PivotValue(L, j, key, fps);
		case PhysicsWorld::kPistonJoint:
			return PistonValue(L, j, key, s, fps);
		case PhysicsWorld::kDistanceJoint:
			if (Is(key, "length")) return PushNumber(L, j.As<b2DistanceJoint>().GetLength() * s);
			if (Is(key, "frequency")) return PushNumber(L, info.fFrequency);
			if (Is(key, "dampingRatio")) return PushNumber(L, info.fDampingRatio);
			return 0;
		case PhysicsWorld::kPulleyJoint:
			return PulleyValue(L, j, key, s);
		case PhysicsWorld::kTouchJoint:
			if (Is(key, "maxForce")) return PushNumber(L, j.As<b2MouseJoint>().GetMaxForce());
			if (Is(key, "frequency")) return PushNumber(L, info.fFrequency);
			if (Is(key, "dampingRatio")) return PushNumber(L, info.fDampingRatio);
			if (Is(key, "setTarget")) return PushFunction(L, setTarget);
			if (Is(key, "getTarget")) return PushFunction(L, getTarget);
			return 0;
		case PhysicsWorld::kGearJoint:
		{
			auto& gear = j.As<b2GearJoint>();
			if (Is(key, "ratio")) return PushNumber(L, gear.GetRatio());
			if (Is(key, "joint1")) return PushJointOf(L, gear.GetJoint1());
			if (Is(key, "joint2")) return PushJointOf(L, gear.GetJoint2());
			return 0;
		}
		case PhysicsWorld::kWheelJoint:
			return WheelValue(L, j, key, s);
		case PhysicsWorld::kWeldJoint:
			if (Is(key, "referenceAngle")) return PushNumber(L, j.As<b2WeldJoint>().GetReferenceAngle() * kToDegrees);
			if (Is(key, "frequency")) return PushNumber(L, info.fFrequency);
			if (Is(key, "dampingRatio")) return PushNumber(L, info.fDampingRatio);
			return 0;
		case PhysicsWorld::kFrictionJoint:
			if (Is(key, "maxForce")) return PushNumber(L, j.As<b2FrictionJoint>().GetMaxForce());
			if (Is(key, "maxTorque")) return PushNumber(L, j.As<b2FrictionJoint>().GetMaxTorque());
			return 0;
		case PhysicsWorld::kRopeJoint:
			return RopeValue(L, j, key, s);
		default:
			return 0;
	}
}

int
JointIndex(lua_State* L)
{
	Joint j;
	bool live = j.Read(L, 1);
	const char* key = luaL_checkstring(L, 2);
	// A second removeSelf does nothing rather than fail.
	if (Is(key, "removeSelf")) return PushFunction(L, removeSelf);
	if (!live)
	{
		return 0;
	}
	if (Is(key, "getAnchorA")) return PushFunction(L, getAnchorA);
	if (Is(key, "getAnchorB")) return PushFunction(L, getAnchorB);
	if (Is(key, "getReactionForce")) return PushFunction(L, getReactionForce);
	if (Is(key, "reactionTorque")) return PushNumber(L, j.fJoint->GetReactionTorque(InverseTimeStep(L)));
	if (Is(key, "isActive")) return PushBoolean(L, j.fJoint->IsEnabled());
	if (Is(key, "isCollideConnected")) return PushBoolean(L, j.fJoint->GetCollideConnected());
	if (HasLocalAnchors(j.Type()))
	{
		if (Is(key, "getLocalAnchorA")) return PushFunction(L, getLocalAnchorA);
		if (Is(key, "getLocalAnchorB")) return PushFunction(L, getLocalAnchorB);
	}
	return TypeValue(L, j, key);
}

// A force, torque, frequency or ratio the engine may not get: it aborts on
// negative maxima.
bool
IsNonNegative(lua_State* L, const char* key, lua_Number value)
{
	// NaN fails the comparison and -0.0 passes. The setters have tested isNumber by the time they
	// call this, so NaN and infinity are dropped without a message and only negative numbers reach
	// the error.
	if (value >= 0.0 && isfinite(value))
	{
		return true;
	}
	OrvaneLuaError(L, "physics joint property %s must be a finite number of at least 0", key);
	return false;
}

void
SetSpring(const Joint& j, const char* key, lua_Number value, bool isFrequency)
{
	// The new value is stored before ApplySpring, which gets both numbers through the info:
	// setting the frequency keeps the damping ratio as it was.
	if (isFrequency)
	{
		j.fInfo->fFrequency = (float)value;
	}
	else
	{
		j.fInfo->fDampingRatio = (float)value;
	}
	PhysicsWorld::ApplySpring(*j.fJoint, *j.fInfo);
}

// An assignment to a joint key: a boolean, or a number that counts only
// when finite.
struct Assignment
{
		lua_State* L;
		const char* key;
		bool isBoolean;
		bool flag;
		bool isNumber;
		lua_Number value;
};

void
SetPivotValue(const Joint& j, const Assignment& a)
{
	auto& pivot = j.As<b2RevoluteJoint>();
	// A branch needs both the key and the right kind of value, so motorSpeed = true falls through
	// them all and changes nothing. The speed may be negative to turn the other way, and 180
	// degrees a second becomes about 3.142; the torque limit must not be negative.
	if (Is(a.key, "isMotorEnabled") && a.isBoolean)
		pivot.EnableMotor(a.flag);
	else if (Is(a.key, "motorSpeed") && a.isNumber)
		pivot.SetMotorSpeed((float)a.value * kToRadians);
	else if (Is(a.key, "maxMotorTorque") && a.isNumber && IsNonNegative(a.L, a.key, a.value))
		pivot.SetMaxMotorTorque((float)a.value);
	else if (Is(a.key, "isLimitEnabled") && a.isBoolean)
		pivot.EnableLimit(a.flag);
}

void
SetPistonValue(const Joint& j, const Assignment& a)
{
	auto& piston = j.As<b2PrismaticJoint>();
	if (Is(a.key, "isMotorEnabled") && a.isBoolean)
		piston.EnableMotor(a.flag);
	else if (Is(a.key, "motorSpeed") && a.isNumber)
		piston.SetMotorSpeed((float)a.value / j.fScale);
	else if (Is(a.key, "maxMotorForce") && a.isNumber && IsNonNegative(a.L, a.key, a.value))
		piston.SetMaxMotorForce((float)a.value);
	else if (Is(a.key, "isLimitEnabled") && a.isBoolean)
		piston.EnableLimit(a.flag);
}

void
SetWheelValue(const Joint& j, const Assignment& a)
{
	auto& wheel = j.As<b2WheelJoint>();
	if (Is(a.key, "isMotorEnabled") && a.isBoolean)
		wheel.EnableMotor(a.flag);
	else if (Is(a.key, "motorSpeed") && a.isNumber)
		wheel.SetMotorSpeed((float)a.value / j.fScale);
	else if (Is(a.key, "maxMotorTorque") && a.isNumber && IsNonNegative(a.L, a.key, a.value))
		wheel.SetMaxMotorTorque((float)a.value);
	else if ((Is(a.key, "springFrequency") || Is(a.key, "springDampingRatio")) && a.isNumber && IsNonNegative(a.L, a.key, a.value))
	{
		SetSpring(j, a.key, a.value, Is(a.key, "springFrequency"));
	}
}

// The keys of one joint type; keys the type does not have, or values of the
// wrong kind, change nothing.
void
SetTypeValue(const Joint& j, const Assignment& a)
{
	const char* key = a.key;
	lua_Number value = a.value;
	bool isNumber = a.isNumber;
	float s = j.fScale;
	switch (j.Type())
	{
		case PhysicsWorld::kPivotJoint:
			SetPivotValue(j, a);
			break;
		case PhysicsWorld::kPistonJoint:
			SetPistonValue(j, a);
			break;
		case PhysicsWorld::kDistanceJoint:
			if (Is(key, "length") && isNumber)
			{
				j.As<b2DistanceJoint>().SetLength((float)value / s);
				PhysicsWorld::ApplySpring(*j.fJoint, *j.fInfo);
			}
			else if ((Is(key, "frequency") || Is(key, "dampingRatio")) && isNumber && IsNonNegative(a.L, key, value))
			{
				SetSpring(j, key, value, Is(key, "frequency"));
			}
			break;
		case PhysicsWorld::kTouchJoint:
			if (Is(key, "maxForce") && isNumber && IsNonNegative(a.L, key, value))
			{
				j.As<b2MouseJoint>().SetMaxForce((float)value);
			}
			else if ((Is(key, "frequency") || Is(key, "dampingRatio")) && isNumber && IsNonNegative(a.L, key, value))
			{
				SetSpring(j, key, value, Is(key, "frequency"));
			}
			break;
		case PhysicsWorld::kGearJoint:
			if (Is(key, "ratio") && isNumber)
			{
				j.As<b2GearJoint>().SetRatio((float)value);
			}
			break;
		case PhysicsWorld::kWheelJoint:
			SetWheelValue(j, a);
			break;
		case PhysicsWorld::kWeldJoint:
			if ((Is(key, "frequency") || Is(key, "dampingRatio")) && isNumber && IsNonNegative(a.L, key, value))
			{
				SetSpring(j, key, value, Is(key, "frequency"));
			}
			break;
		case PhysicsWorld::kFrictionJoint:
			if (Is(key, "maxForce") && isNumber && IsNonNegative(a.L, key, value))
				j.As<b2FrictionJoint>().SetMaxForce((float)value);
			else if (Is(key, "maxTorque") && isNumber && IsNonNegative(a.L, key, value))
				j.As<b2FrictionJoint>().SetMaxTorque((float)value);
			break;
		case PhysicsWorld::kRopeJoint:
			if (Is(key, "maxLength") && isNumber)
			{
				j.As<b2DistanceJoint>().SetMaxLength((float)value / s);
			}
			break;
		default:
			break;
	}
}

int
JointNewIndex(lua_State* L)
{
	Joint j;
	bool live = j.Read(L, 1);
	const char* key = luaL_checkstring(L, 2);
	if (!live)
	{
		return 0;
	}
	// lua_toboolean gives true for a number, even 0, so the Lua type decides what counts as a
	// boolean.
	bool isBoolean = lua_type(L, 3) == LUA_TBOOLEAN;
	bool flag = lua_toboolean(L, 3) != 0;
	// lua_isnumber takes numeric strings too: "5" is set as 5. A nil or a table stops here without
	// an error.
	if (!isBoolean && !lua_isnumber(L, 3))
	{
		return 0;
	}
	lua_Number value = lua_tonumber(L, 3);
	bool isNumber = !isBoolean && isfinite(value);
	SetTypeValue(j, Assignment{ L, key, isBoolean, flag, isNumber, value });
	return 0;
}

// Lua let go of the joint: it stays in the world without a userdata.
int
JointGC(lua_State* L)
{
	auto* wrapper = static_cast<LuaUserdataWrapper*>(Lua::ReleaseUserdata(L, 1, LuaLibPhysics::kJointMetatable));
	if (!wrapper)
	{
		return 0;
	}
	// The joint's pointer back to the wrapper is cleared before the delete, or PushJointOf would
	// follow a freed address. After removeSelf the object is null and the released marker stays in
	// the joint.
	auto* joint = static_cast<b2Joint*>(wrapper->GetObject());
	if (joint)
	{
		joint->GetUserData().pointer = 0;
	}
	delete wrapper;
	return 0;
}

// Reads the pixel pair at index and index + 1 as metres: 150 and 90 at a scale of 30 give (5, 3).
// An argument that is missing or not a number reads as 0.
b2Vec2
ReadPoint(lua_State* L, int index, float scale)
{
	return b2Vec2((float)lua_tonumber(L, index) / scale, (float)lua_tonumber(L, index + 1) / scale);
}

// The numbers from index to last: the engine aborts on some NaN inputs and
// carries the others into every later step.
bool
AreFinite(lua_State* L, int first, int last)
{
	// Both ends are included, and an empty range passes. Values that are not numbers read as 0 and
	// pass too, such as the two joints of a gear.
	for (int i = first; i <= last; i++)
	{
		if (!isfinite(lua_tonumber(L, i)))
		{
			return false;
		}
	}
	return true;
}

b2Joint*
ToLiveJoint(lua_State* L, int index)
{
	auto* wrapper = static_cast<LuaUserdataWrapper*>(Lua::CheckUserdata(L, index, LuaLibPhysics::kJointMetatable));
	return wrapper ? static_cast<b2Joint*>(wrapper->GetObject()) : nullptr;
}

} // namespace

void
LuaLibPhysics::InitializeJoints(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "__index", JointIndex },
		{ "__newindex", JointNewIndex },
		{ "__gc", JointGC },
		{ NULL, NULL }
	};
	Lua::InitializeMetatable(L, kJointMetatable, kFunctions);
}

namespace
{

// What a joint maker reads: the call's arguments, the two bodies (bodyB is
// null for a touch joint) and the world's scale. A maker fills in info and
// returns the new joint, or raises the error and returns null.
struct JointArgs
{
		lua_State* L;
		PhysicsWorld& world;
		b2Body* bodyA;
		b2Body* bodyB;
		float s;
		JointInfo& info;

		b2Joint* Create(const b2JointDef& def, int type)
		{
			// The makers that use this leave the spring numbers at the 0 newJoint gave them; touch
			// and wheel joints fill the info whole and call CreateJoint themselves.
			info.fType = type;
			return world.GetWorld()->CreateJoint(&def);
		}
};

b2Joint*
NewPivot(JointArgs& a)
{
	b2RevoluteJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s));
	return a.Create(def, PhysicsWorld::kPivotJoint);
}

b2Joint*
NewPiston(JointArgs& a)
{
	// The axis is a direction, so it is not divided by the scale: (3, 4) has length 5 and becomes
	// (0.6, 0.8). One shorter than FLT_EPSILON cannot be brought to length 1 and is passed on as
	// it is.
	b2Vec2 axis((float)lua_tonumber(a.L, 6), (float)lua_tonumber(a.L, 7));
	if (axis.Length() >= FLT_EPSILON)
	{
		axis.Normalize();
	}
	b2PrismaticJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s), axis);
	return a.Create(def, PhysicsWorld::kPistonJoint);
}

b2Joint*
NewDistance(JointArgs& a)
{
	// An anchor for each body, in arguments 4 to 7. Initialize takes the present distance between
	// them as the length to keep.
	b2DistanceJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s), ReadPoint(a.L, 6, a.s));
	return a.Create(def, PhysicsWorld::kDistanceJoint);
}

b2Joint*
NewPulley(JointArgs& a)
{
	lua_State* L = a.L;
	float ratio = lua_isnumber(L, 12) ? (float)lua_tonumber(L, 12) : 1.0f;
	// The engine aborts on a ratio of 0.
	if (!(ratio > b2_epsilon))
	{
		OrvaneLuaError(L, "physics.newJoint() requires a pulley ratio greater than 0");
		return nullptr;
	}
	b2PulleyJointDef def;
	// The two ground anchors come first, then the anchor on each body: arguments 4 to 11.
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(L, 4, a.s), ReadPoint(L, 6, a.s), ReadPoint(L, 8, a.s), ReadPoint(L, 10, a.s), ratio);
	return a.Create(def, PhysicsWorld::kPulleyJoint);
}

b2Joint*
NewTouch(JointArgs& a)
{
	b2MouseJointDef def;
	// A mouse joint pulls its bodyB, so the touched body goes there and the ground is bodyA. With
	// no second body in the call, the target is in arguments 3 and 4.
	def.bodyA = a.world.GetGroundBody();
	def.bodyB = a.bodyA;
	def.target = ReadPoint(a.L, 3, a.s);
	// The pull limit grows with the mass, so heavy and light bodies follow alike: a mass of 2
	// gives 2000.
	def.maxForce = 1000.0f * a.bodyA->GetMass();
	// CreateJoint does not wake a sleeping body.
	a.bodyA->SetAwake(true);
	// A touch joint starts with its spring numbers set, 5 and 0.7, where the types made through
	// Create start with 0.
	a.info = { PhysicsWorld::kTouchJoint, 5.0f, 0.7f, false };
	return a.world.GetWorld()->CreateJoint(&def);
}

b2Joint*
NewGear(JointArgs& a)
{
	b2Joint* joint1 = ToLiveJoint(a.L, 4);
	b2Joint* joint2 = ToLiveJoint(a.L, 5);
	// A gear ties together the angle of a pivot or the travel of a piston, so other types are
	// refused. The null test comes first because a removed joint gives null and has no type to ask
	// for.
	auto isGearable = [](b2Joint* j)
	{ return j && (j->GetType() == e_revoluteJoint || j->GetType() == e_prismaticJoint); };
	if (!isGearable(joint1) || !isGearable(joint2))
	{
		OrvaneLuaError(a.L, "physics.newJoint() requires two existing \"pivot\" or \"piston\" joints for a \"gear\"");
		return nullptr;
	}
	b2GearJointDef def;
	def.bodyA = a.bodyA;
	def.bodyB = a.bodyB;
	def.joint1 = joint1;
	def.joint2 = joint2;
	def.ratio = (float)lua_tonumber(a.L, 6);
	return a.Create(def, PhysicsWorld::kGearJoint);
}

b2Joint*
NewWheel(JointArgs& a)
{
	b2WheelJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s), ReadPoint(a.L, 6, a.s));
	a.info = { PhysicsWorld::kWheelJoint, 2.0f, 0.7f, false };
	return a.world.GetWorld()->CreateJoint(&def);
}

b2Joint*
NewWeld(JointArgs& a)
{
	// With the frequency left at 0 the weld starts out rigid; a frequency set from Lua makes it
	// springy.
	b2WeldJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s));
	return a.Create(def, PhysicsWorld::kWeldJoint);
}

b2Joint*
NewFriction(JointArgs& a)
{
	// The definition's maxForce and maxTorque default to 0, so the joint does not slow anything
	// until Lua sets one of them.
	b2FrictionJointDef def;
	def.Initialize(a.bodyA, a.bodyB, ReadPoint(a.L, 4, a.s));
	return a.Create(def, PhysicsWorld::kFrictionJoint);
}

// A distance joint that only keeps the bodies from going further apart than
// their origins are now.
b2Joint*
NewRope(JointArgs& a)
{
	b2DistanceJointDef def;
	def.bodyA = a.bodyA;
	def.bodyB = a.bodyB;
	def.localAnchorA = ReadPoint(a.L, 4, a.s);
	def.localAnchorB = ReadPoint(a.L, 6, a.s);
	// Origins at (0, 0) and (3, 4) give 5 metres, which maxLength reads as 150 at a scale of 30.
	// Bodies at the same place get b2_linearSlop, to keep the length above 0.
	float length = b2Max((a.bodyB->GetPosition() - a.bodyA->GetPosition()).Length(), b2_linearSlop);
	def.length = length;
	// A minimum of 0 lets the bodies come closer freely.
	def.minLength = 0.0f;
	def.maxLength = length;
	return a.Create(def, PhysicsWorld::kRopeJoint);
}

typedef b2Joint* (*JointMaker)(JointArgs&);

JointMaker
FindJointMaker(const char* type)
{
	// Names match exactly, case included. A type added here also needs its keys in TypeValue and
	// SetTypeValue, the right answer from HasLocalAnchors and, if that is true, a case in
	// LocalAnchor.
	static const struct
	{
			const char* fName;
			JointMaker fMaker;
	} kMakers[] = {
		{ "pivot", NewPivot },
		{ "piston", NewPiston },
		{ "distance", NewDistance },
		{ "pulley", NewPulley },
		{ "touch", NewTouch },
		{ "gear", NewGear },
		{ "wheel", NewWheel },
		{ "weld", NewWeld },
		{ "friction", NewFriction },
		{ "rope", NewRope },
	};
	for (const auto& entry : kMakers)
	{
		if (Is(type, entry.fName))
		{
			return entry.fMaker;
		}
	}
	return nullptr;
}

// The bodies of arguments 2 and 3 (a touch joint has one) and the numbers
// after them, checked before anything is made; false after raising the error.
bool
ReadJointBodies(lua_State* L, bool isTouch, b2Body*& bodyA, b2Body*& bodyB)
{
	// bodyB is assigned inside the condition and stays null for a touch joint. Argument 3 is
	// looked at before 2, so when neither has a body the error names 3.
	if (!isTouch && !(bodyB = DisplayObjectExtensions::ToBody(L, 3)))
	{
		OrvaneLuaError(L, "physics.newJoint() requires argument %d to have a physics body attached to the display object", 3);
		return false;
	}
	bodyA = DisplayObjectExtensions::ToBody(L, 2);
	if (!bodyA)
	{
		OrvaneLuaError(L, "physics.newJoint() requires argument %d to have a physics body attached to the display object", 2);
		return false;
	}
	if (!isTouch && bodyA == bodyB)
	{
		OrvaneLuaError(L, "physics.newJoint() object1 and object2 cannot be the same object");
		return false;
	}
	// The numbers start at 3 for a touch joint and at 4 for the rest. newJoint("pivot", a, b, 100,
	// 0/0) fails here on argument 5, before any joint exists.
	if (!AreFinite(L, 3 + (isTouch ? 0 : 1), lua_gettop(L)))
	{
		OrvaneLuaError(L, "physics.newJoint() requires finite numbers");
		return false;
	}
	return true;
}

} // namespace

int
LuaLibPhysics::newJoint(lua_State* L)
{
	// Box2D cannot make a joint while a step is running, so a locked world ends the call here.
	PhysicsWorld* world = NeedUnlockedWorld(L, kNewJoint);
	if (!world)
	{
		return 0;
	}
	const char* type = luaL_checkstring(L, 1);
	b2Body* bodyA = nullptr;
	b2Body* bodyB = nullptr;
	if (!ReadJointBodies(L, Is(type, "touch"), bodyA, bodyB))
	{
		return 0;
	}
	JointMaker maker = FindJointMaker(type);
	if (!maker)
	{
		OrvaneLuaError(L, "physics.newJoint() unknown joint type '%s'", type);
		return 0;
	}
	// Starts with no spring and not taut; the maker sets the type and may set a spring.
	JointInfo info = { 0, 0.0f, 0.0f, false };
	JointArgs args = { L, *world, bodyA, bodyB, world->GetPixelsPerMetre(), info };
	b2Joint* joint = maker(args);
	if (!joint)
	{
		return 0;
	}

	auto* wrapper = new LuaUserdataWrapper(LuaContext::GetContext(L)->GetHandle(), joint, kJointMetatable);
	// The wrapper and the joint now point at each other, and whichever of removeSelf or JointGC
	// comes first cuts both ends.
	joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(wrapper);
	// Without this entry Joint::Read fails and the userdata would behave as inert, so it is stored
	// before Lua gets the joint.
	world->SetJointInfo(joint, info);
	if (!wrapper->Push(L))
	{
		lua_pushnil(L);
	}
	return 1;
}

} // namespace Kav
