/*
 * Builds the Lua table "physics" and implements the calls that start, stop and tune the
 * simulation. A call finds its PhysicsWorld through a pointer kept in the Lua registry, and the
 * first call that needs the object creates it. That object exists apart from the b2World inside
 * it, so settings stored on PhysicsWorld can be made before physics.start(), while calls that
 * reach the b2World pass through NeedWorld or NeedUnlockedWorld and stop when these give null. The
 * values of setMKS and getMKS live outside both, in one process-wide struct.
 */
#include "Kav_LuaLibPhysics.h"

#include "Kav_Display.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaContext.h"
#include "Kav_MLuaContextOwner.h"
#include "Kav_LuaLibPhysicsContact.h"
#include "Kav_MEventSink.h"
#include "Kav_MFrameHookHost.h"
#include "Kav_PhysicsContactListener.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace Kav
{

// The registry key of the state's physics world.
static const char kWorldKey[] = "_orvane.physicsWorld";

namespace
{

// The engine keeps its built-in tuning constants: these settings are kept
// for the game to read back, process-wide, across stops and starts.
struct MKSSettings
{
		float fVelocityThreshold = 1.0f;
		float fTimeToSleep = 0.5f;
		int fMaxSubSteps = 8;
		float fLinearSleepTolerance = 0.01f;
		// The squared fields must stay the squares of the tolerances above them: 0.01 * 0.01 =
		// 0.0001. setMKS writes both of a pair together.
		float fLinearSleepToleranceSquared = 0.0001f;
		float fAngularSleepTolerance = 0.034906588f;
		float fAngularSleepToleranceSquared = 0.0012184699f;
};

// File scope, not registry: a value set through one Lua state is read back through another, and
// creating a new PhysicsWorld does not reset it.
MKSSettings sMKS;

// The %s takes the function name as the caller spells it, parentheses included, such as
// "physics.stop()".
const char kLockedFormat[] = "%s cannot be called when the world is locked and in the middle of number crunching, such as during a collision event";

// Stricter than lua_toboolean, which turns nil and a missing argument into false. The setters that
// use this refuse such calls instead of silently switching a setting off.
bool
IsBoolean(lua_State* L, int index)
{
	return lua_type(L, index) == LUA_TBOOLEAN;
}

} // namespace

MFrameHookHost&
LuaLibPhysics::GetFrameHookHost(lua_State* L)
{
	return LuaContext::GetOwner(L)->GetFrameHookHost();
}

// A registry key that was not set yields nil, for which lua_touserdata returns null, so no
// separate test is needed. The pop leaves the stack as it was, which lets callers use this between
// reads of their own arguments.
PhysicsWorld*
LuaLibPhysics::FindPhysicsWorld(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, kWorldKey);
	PhysicsWorld* world = static_cast<PhysicsWorld*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return world;
}

PhysicsWorld&
LuaLibPhysics::GetPhysicsWorld(lua_State* L)
{
	PhysicsWorld* world = FindPhysicsWorld(L);
	if (world)
	{
		return *world;
	}
	// Made on first use and owned by the frame hook host (the runtime), which
	// steps it with every frame.
	world = new PhysicsWorld(LuaContext::GetAllocator(L));
	// Handed to the host before the registry is touched: lua_setfield can raise a memory error,
	// and by then the world already has its owner.
	GetFrameHookHost(L).AddFrameHook(world);
	// Light userdata is a bare pointer that Lua does not collect, so the registry entry gives no
	// ownership.
	lua_pushlightuserdata(L, world);
	lua_setfield(L, LUA_REGISTRYINDEX, kWorldKey);
	return *world;
}

// Logging the error does not leave the C function, so callers must test the result for null before
// using GetWorld().
PhysicsWorld*
LuaLibPhysics::NeedWorld(lua_State* L, const char* name)
{
	PhysicsWorld& world = GetPhysicsWorld(L);
	if (!world.GetWorld())
	{
		OrvaneLuaError(L, "physics.start() must be called before %s", name);
		return nullptr;
	}
	return &world;
}

PhysicsWorld*
LuaLibPhysics::NeedUnlockedWorld(lua_State* L, const char* name)
{
	PhysicsWorld* world = NeedWorld(L, name);
	// The null test comes first because NeedWorld has already logged its own message; a call
	// before physics.start() thus reports one error, not two.
	if (world && world->IsLocked())
	{
		OrvaneLuaError(L, kLockedFormat, name);
		return nullptr;
	}
	return world;
}

int
LuaLibPhysics::start(lua_State* L)
{
	MEventSink& sink = *LuaContext::GetEventSink(L);
	PhysicsWorld& world = GetPhysicsWorld(L);
	// Contacts become events sent through the runtime's event sink.
	MPhysicsContactListener* listener = world.GetWorld() ? nullptr : new PhysicsContactListener(sink, world);
	world.StartWorld(listener, sink.GetDisplay(), lua_toboolean(L, 1) != 0);
	return 0;
}

// Asks for NeedWorld rather than NeedUnlockedWorld, so a collision handler may pause the
// simulation while the world is locked.
int
LuaLibPhysics::pause(lua_State* L)
{
	PhysicsWorld* world = NeedWorld(L, "physics.pause()");
	if (world)
	{
		world->PauseWorld();
	}
	return 0;
}

// Returns true when the world was stopped and false when the call was refused, either before
// physics.start() or during a step.
int
LuaLibPhysics::stop(lua_State* L)
{
	PhysicsWorld* world = NeedUnlockedWorld(L, "physics.stop()");
	if (world)
	{
		world->StopWorld();
	}
	lua_pushboolean(L, world != nullptr);
	return 1;
}

int
LuaLibPhysics::setGravity(lua_State* L)
{
	// lua_isnumber also accepts strings that convert to numbers, so "9.8" passes. Arguments are
	// checked before the world, so a bad argument is reported even when physics has not been
	// started.
	if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2))
	{
		OrvaneLuaError(L, "physics.setGravity() requires 2 parameters (number, number)");
		return 0;
	}
	b2Vec2 gravity((float)lua_tonumber(L, 1), (float)lua_tonumber(L, 2));
	// Tested after narrowing to float: 1e39 is finite as a Lua number but becomes infinity in
	// b2Vec2 and is refused here.
	if (!gravity.IsValid())
	{
		OrvaneLuaError(L, "physics.setGravity() requires finite numbers");
		return 0;
	}
	PhysicsWorld* world = NeedWorld(L, "physics.setGravity()");
	if (world)
	{
		world->GetWorld()->SetGravity(gravity);
	}
	return 0;
}

int
LuaLibPhysics::getGravity(lua_State* L)
{
	PhysicsWorld* world = NeedWorld(L, "physics.getGravity()");
	if (!world)
	{
		return 0;
	}
	b2Vec2 gravity = world->GetWorld()->GetGravity();
	lua_pushnumber(L, gravity.x);
	lua_pushnumber(L, gravity.y);
	return 2;
}

int
LuaLibPhysics::setReportCollisionsInContentCoordinates(lua_State* L)
{
	if (!IsBoolean(L, 1))
	{
		OrvaneLuaError(L, "physics.setReportCollisionsInContentCoordinates() requires 1 parameter (boolean)");
		return 0;
	}
	// Stored on PhysicsWorld, not on the b2World, so the game may set it before physics.start().
	GetPhysicsWorld(L).SetReportContentCoordinates(lua_toboolean(L, 1) != 0);
	return 0;
}

int
LuaLibPhysics::getReportCollisionsInContentCoordinates(lua_State* L)
{
	lua_pushboolean(L, GetPhysicsWorld(L).GetReportContentCoordinates());
	return 1;
}

int
LuaLibPhysics::setDebugErrorsEnabled(lua_State* L)
{
	// No type check here: nil or no argument turns the setting off, and any other value except
	// false turns it on.
	GetPhysicsWorld(L).SetDebugErrorsEnabled(lua_toboolean(L, 1) != 0);
	return 0;
}

int
LuaLibPhysics::getDebugErrorsEnabled(lua_State* L)
{
	lua_pushboolean(L, GetPhysicsWorld(L).GetDebugErrorsEnabled());
	return 1;
}

int
LuaLibPhysics::setAverageCollisionPositions(lua_State* L)
{
	if (!IsBoolean(L, 1))
	{
		OrvaneLuaError(L, "physics.setAverageCollisionPositions() requires 1 parameter (boolean)");
		return 0;
	}
	GetPhysicsWorld(L).SetAverageCollisionPositions(lua_toboolean(L, 1) != 0);
	return 0;
}

int
LuaLibPhysics::getAverageCollisionPositions(lua_State* L)
{
	lua_pushboolean(L, GetPhysicsWorld(L).GetAverageCollisionPositions());
	return 1;
}

// Every later conversion divides by the scale: zero, negative or non-finite
// scales would put infinities into the engine.
int
LuaLibPhysics::setScale(lua_State* L)
{
	if (!lua_isnumber(L, 1))
	{
		OrvaneLuaError(L, "physics.setScale() requires 1 parameter (number)");
		return 0;
	}
	lua_Number scale = lua_tonumber(L, 1);
	// Written as a negated comparison so that NaN, for which every comparison is false, is refused
	// too. The finite test looks at the float because 1e39 passes as a double but overflows to
	// infinity when narrowed.
	if (!(scale > 0.0) || !isfinite((float)scale))
	{
		OrvaneLuaError(L, "physics.setScale() requires a positive finite number");
		return 0;
	}
	GetPhysicsWorld(L).SetPixelsPerMetre((float)scale);
	return 0;
}

int
LuaLibPhysics::setDrawMode(lua_State* L)
{
	const char* mode = lua_tostring(L, 1);
	// Stays -1 when no name matches, which the test below takes as an unknown mode.
	int drawMode = -1;
	if (0 == Kav_StringCompare(mode, "normal"))
	{
		drawMode = Display::kNormalDrawMode;
	}
	else if (0 == Kav_StringCompare(mode, "hybrid"))
	{
		drawMode = Display::kHybridDrawMode;
	}
	else if (0 == Kav_StringCompare(mode, "debug"))
	{
		drawMode = Display::kDebugDrawMode;
	}
	if (drawMode < 0)
	{
		OrvaneLuaError(L, "physics.setDrawMode() parameter must be one of '%s', '%s' or '%s'", "normal", "hybrid", "debug");
		return 0;
	}
	Display& display = LuaContext::GetEventSink(L)->GetDisplay();
	display.SetDrawMode(drawMode);
	// A valid scene skips its frames: the new mode must show.
	display.Invalidate();
	return 0;
}

int
LuaLibPhysics::setVelocityIterations(lua_State* L)
{
	if (!lua_isnumber(L, 1))
	{
		OrvaneLuaError(L, "physics.setVelocityIterations() requires 1 parameter (number)");
		return 0;
	}
	// The number is handed on as an integer with no range check at this level.
	GetPhysicsWorld(L).SetVelocityIterations((int)lua_tointeger(L, 1));
	return 0;
}

int
LuaLibPhysics::setPositionIterations(lua_State* L)
{
	if (!lua_isnumber(L, 1))
	{
		OrvaneLuaError(L, "physics.setPositionIterations() requires 1 parameter (number)");
		return 0;
	}
	GetPhysicsWorld(L).SetPositionIterations((int)lua_tointeger(L, 1));
	return 0;
}

int
LuaLibPhysics::setContinuous(lua_State* L)
{
	// Only a missing argument is an error here; an explicit nil passes and reads as false.
	// luaL_typerror raises a Lua error and does not return to this function, unlike the logged
	// errors elsewhere.
	if (lua_type(L, 1) == LUA_TNONE)
	{
		return luaL_typerror(L, 1, "boolean");
	}
	PhysicsWorld* world = NeedUnlockedWorld(L, "physics.setContinuous()");
	if (world)
	{
		world->GetWorld()->SetContinuousPhysics(lua_toboolean(L, 1) != 0);
	}
	return 0;
}

// Returns true when the key was known and stored, false when it was unknown or the world was
// missing or locked. A key or value of the wrong type raises a Lua error instead.
int
LuaLibPhysics::setMKS(lua_State* L)
{
	if (!NeedUnlockedWorld(L, "physics.setMKS()"))
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	const char* key = luaL_checkstring(L, 1);
	bool known = true;
	if (0 == strcmp(key, "maxSubSteps"))
	{
		sMKS.fMaxSubSteps = (int)luaL_checkinteger(L, 2);
	}
	else
	{
		// Read before the key is matched, so an unknown key without a number raises an error
		// rather than the warning below.
		double value = luaL_checknumber(L, 2);
		if (0 == strcmp(key, "velocityThreshold"))
		{
			sMKS.fVelocityThreshold = (float)value;
		}
		else if (0 == strcmp(key, "timeToSleep"))
		{
			sMKS.fTimeToSleep = (float)value;
		}
		else if (0 == strcmp(key, "linearSleepTolerance"))
		{
			sMKS.fLinearSleepTolerance = (float)value;
			// Squared in double and narrowed once, so the pair is updated in the same step.
			sMKS.fLinearSleepToleranceSquared = (float)(value * value);
		}
		else if (0 == strcmp(key, "angularSleepTolerance"))
		{
			sMKS.fAngularSleepTolerance = (float)value;
			sMKS.fAngularSleepToleranceSquared = (float)(value * value);
		}
		else
		{
			known = false;
		}
	}
	if (!known)
	{
		OrvaneLuaWarning(L, "physics.setMKS() does not support the %s property", key);
	}
	lua_pushboolean(L, known);
	return 1;
}

// Needs no world, unlike setMKS. An unknown key logs a warning and still returns a number, 0.
int
LuaLibPhysics::getMKS(lua_State* L)
{
	const char* key = luaL_checkstring(L, 1);
	lua_Number value = 0;
	if (0 == strcmp(key, "velocityThreshold"))
	{
		value = sMKS.fVelocityThreshold;
	}
	else if (0 == strcmp(key, "timeToSleep"))
	{
		value = sMKS.fTimeToSleep;
	}
	else if (0 == strcmp(key, "maxSubSteps"))
	{
		value = sMKS.fMaxSubSteps;
	}
	else if (0 == strcmp(key, "linearSleepTolerance"))
	{
		value = sMKS.fLinearSleepTolerance;
	}
	else if (0 == strcmp(key, "angularSleepTolerance"))
	{
		value = sMKS.fAngularSleepTolerance;
	}
	else
	{
		OrvaneLuaWarning(L, "physics.getMKS() does not support the %s property", key);
	}
	lua_pushnumber(L, value);
	return 1;
}

// Converts between the game's units and the engine's; unknown units give the
// value back unchanged.
static int
ConvertMKS(lua_State* L, bool toMKS)
{
	// Null when the argument is missing or is neither a string nor a number. The comparisons below
	// test for that first, and the error prints "(null)" because a null pointer for %s is
	// undefined.
	const char* unit = lua_tostring(L, 1);
	float value = (float)lua_tonumber(L, 2);
	float scale = LuaLibPhysics::GetPhysicsWorld(L).GetPixelsPerMetre();
	float result = value;
	if (unit && (0 == Kav_StringCompareNoCase(unit, "length") || 0 == Kav_StringCompareNoCase(unit, "velocity")))
	{
		// With 30 pixels per metre, a length of 60 becomes 60 / 30 = 2 metres, and back again 2 *
		// 30 = 60. Velocity uses the same factor since the seconds do not change.
		result = toMKS ? value / scale : value * scale;
	}
	else if (unit && 0 == Kav_StringCompareNoCase(unit, "angularVelocity"))
	{
		// Degrees to radians: 180 becomes about 3.1416, and dividing by the same factor turns it
		// back into 180. The pixel scale plays no part.
		float factor = (float)(PhysicsWorld::kPi / 180.0);
		result = toMKS ? value * factor : value / factor;
	}
	else
	{
		OrvaneLuaError(L, "physics.%s() unit type '%s' not recognized", toMKS ? "toMKS" : "fromMKS", unit ? unit : "(null)");
	}
	lua_pushnumber(L, result);
	return 1;
}

int
LuaLibPhysics::toMKS(lua_State* L)
{
	return ConvertMKS(L, true);
}

int
LuaLibPhysics::fromMKS(lua_State* L)
{
	return ConvertMKS(L, false);
}

int
LuaLibPhysics::setTimeStep(lua_State* L)
{
	// lua_type accepts real numbers only, so a numeric string such as "0.02" is refused here,
	// although setScale would take one.
	if (lua_type(L, 1) != LUA_TNUMBER)
	{
		OrvaneLuaError(L, "physics.setTimeStep() requires 1 parameter (number)");
		return 0;
	}
	GetPhysicsWorld(L).SetTimeStep((float)lua_tonumber(L, 1));
	return 0;
}

int
LuaLibPhysics::setTimeScale(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TNUMBER)
	{
		OrvaneLuaError(L, "physics.setTimeScale() requires 1 parameter (number)");
		return 0;
	}
	GetPhysicsWorld(L).SetTimeScale((float)lua_tonumber(L, 1));
	return 0;
}

int
LuaLibPhysics::getTimeScale(lua_State* L)
{
	lua_pushnumber(L, GetPhysicsWorld(L).GetTimeScale());
	return 1;
}

int
LuaLibPhysics::Open(lua_State* L)
{
	// The null pair at the end is how luaL_register finds the end of the list; new functions go
	// above it.
	static const luaL_Reg kFunctions[] = {
		{ "start", start },
		{ "pause", pause },
		{ "stop", stop },
		{ "setGravity", setGravity },
		{ "getGravity", getGravity },
		{ "setReportCollisionsInContentCoordinates", setReportCollisionsInContentCoordinates },
		{ "getReportCollisionsInContentCoordinates", getReportCollisionsInContentCoordinates },
		{ "setDebugErrorsEnabled", setDebugErrorsEnabled },
		{ "getDebugErrorsEnabled", getDebugErrorsEnabled },
		{ "rayCast", rayCast },
		{ "reflectRay", reflectRay },
		{ "queryRegion", queryRegion },
		{ "setAverageCollisionPositions", setAverageCollisionPositions },
		{ "getAverageCollisionPositions", getAverageCollisionPositions },
		{ "setScale", setScale },
		{ "newJoint", newJoint },
		{ "newParticleSystem", newParticleSystem },
		{ "addBody", addBody },
		{ "removeBody", removeBody },
		{ "setDrawMode", setDrawMode },
		{ "setVelocityIterations", setVelocityIterations },
		{ "setPositionIterations", setPositionIterations },
		{ "setContinuous", setContinuous },
		{ "setMKS", setMKS },
		{ "getMKS", getMKS },
		{ "toMKS", toMKS },
		{ "fromMKS", fromMKS },
		{ "setTimeStep", setTimeStep },
		{ "setTimeScale", setTimeScale },
		{ "getTimeScale", getTimeScale },
		{ NULL, NULL }
	};
	LuaLibPhysicsContact::Initialize(L);
	InitializeJoints(L);
	// Leaves the library table on top of the stack. The version string is pushed above it, so the
	// table is at -2 for lua_setfield, and it is again on top as the single result.
	luaL_register(L, "physics", kFunctions);

	char version[128];
	snprintf(version, sizeof(version), "Box2D %d.%d.%d", b2_version.major, b2_version.minor, b2_version.revision);
	lua_pushstring(L, version);
	lua_setfield(L, -2, "engineVersion");
	return 1;
}

} // namespace Kav
