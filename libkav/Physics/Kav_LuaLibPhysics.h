#ifndef Kav_LuaLibPhysics_H
#define Kav_LuaLibPhysics_H

struct b2FixtureDef;
struct lua_State;

namespace Kav
{

class MFrameHookHost;
class PhysicsWorld;

// The Lua library "physics": starts, configures and queries the runtime's
// physics world and turns display objects into bodies. Misuse is logged
// ("ERROR: ", "WARNING: ") and the function returns its empty value.
class LuaLibPhysics
{
	public:
		static const char kJointMetatable[];

	public:
		static int Open(lua_State* L);
		// The "physics.joint" metatable.
		static void InitializeJoints(lua_State* L);

		// The runtime's world when a b2World exists, else logs "physics.start()
		// must be called before <name>" and gives null.
		static PhysicsWorld* NeedWorld(lua_State* L, const char* name);
		// NeedWorld, and also null with the locked message inside a step.
		static PhysicsWorld* NeedUnlockedWorld(lua_State* L, const char* name);
		// The runtime's world, made on first use.
		static PhysicsWorld& GetPhysicsWorld(lua_State* L);
		// Null while nothing has used the world.
		static PhysicsWorld* FindPhysicsWorld(lua_State* L);
		// What the runtime left in the registry: it owns and steps the world.
		static MFrameHookHost& GetFrameHookHost(lua_State* L);

		// The material keys of the fixture table at index into def.
		static void ReadFixtureDef(lua_State* L, b2FixtureDef& def, int index);

	public:
		static int start(lua_State* L);
		static int pause(lua_State* L);
		static int stop(lua_State* L);
		static int setGravity(lua_State* L);
		static int getGravity(lua_State* L);
		static int setReportCollisionsInContentCoordinates(lua_State* L);
		static int getReportCollisionsInContentCoordinates(lua_State* L);
		static int setDebugErrorsEnabled(lua_State* L);
		static int getDebugErrorsEnabled(lua_State* L);
		static int rayCast(lua_State* L);
		static int reflectRay(lua_State* L);
		static int queryRegion(lua_State* L);
		static int setAverageCollisionPositions(lua_State* L);
		static int getAverageCollisionPositions(lua_State* L);
		static int setScale(lua_State* L);
		static int newJoint(lua_State* L);
		static int newParticleSystem(lua_State* L);
		static int addBody(lua_State* L);
		static int removeBody(lua_State* L);
		static int setDrawMode(lua_State* L);
		static int setVelocityIterations(lua_State* L);
		static int setPositionIterations(lua_State* L);
		static int setContinuous(lua_State* L);
		static int setMKS(lua_State* L);
		static int getMKS(lua_State* L);
		static int toMKS(lua_State* L);
		static int fromMKS(lua_State* L);
		static int setTimeStep(lua_State* L);
		static int setTimeScale(lua_State* L);
		static int getTimeScale(lua_State* L);
};

} // namespace Kav

#endif
