// physics.rayCast, physics.reflectRay and physics.queryRegion.

#include "Kav_LuaLibPhysics.h"

#include "Kav_DisplayObject.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_PhysicsWorld.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace Kav
{

namespace
{

// One hit as the engine reports it, with point in metres and fFraction running from 0 at the ray's
// start to 1 at its end. The object is borrowed, not owned.
struct RayHit
{
		DisplayObject* fObject;
		b2Vec2 fPoint;
		b2Vec2 fNormal;
		float fFraction;
};

// Bodies without user data and the world's ground body give null, so callers must test the result
// before they use it.
DisplayObject*
ObjectOf(b2Fixture* fixture)
{
	void* data = reinterpret_cast<void*>(fixture->GetBody()->GetUserData().pointer);
	return (data && data != PhysicsWorld::GetGroundMarker()) ? static_cast<DisplayObject*>(data) : nullptr;
}

// The hits are gathered first and given to Lua after the cast: no Lua runs
// inside the engine's walk of its tree.
class RayCastCallback : public b2RayCastCallback
{
	public:
		// kUnsorted and kSorted gather hits in the same way; the sorting itself is done in rayCast
		// once the cast is over.
		enum Mode
		{
			kAny,
			kUnsorted,
			kSorted,
			kClosest
		};

		explicit RayCastCallback(Mode mode) :
			fMode(mode) {}

		// The returned number steers the engine's cast: -1 ignores this fixture, 0 ends the cast,
		// a fraction cuts the ray there, and 1 goes on with the ray uncut.
		virtual float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
		{
			DisplayObject* object = ObjectOf(fixture);
			// Rays hit chain edges from both sides: the reversed twin would
			// be a second hit.
			if (!object || PhysicsWorld::IsMirror(*fixture))
			{
				return -1.0f;
			}
			RayHit hit = { object, point, normal, fraction };
			switch (fMode)
			{
				case kAny:
					fHits.push_back(hit);
					return 0.0f;
				case kClosest:
					// The engine only looks for closer hits from here on.
					fHits.assign(1, hit);
					// After a hit at 0.6 the ray ends at 0.6, so one at 0.8 is no longer reported,
					// while one at 0.25 replaces the stored hit. At most one hit is ever kept.
					return fraction;
				default:
					fHits.push_back(hit);
					return 1.0f;
			}
		}

		std::vector<RayHit>& Hits() { return fHits; }

	private:
		Mode fMode;
		std::vector<RayHit> fHits;
};

// Collects one entry per report, so an object whose body has two fixtures in the region can appear
// twice. The engine compares bounding boxes, not exact shapes, so a listed object may only be near
// the region.
class QueryCallback : public b2QueryCallback
{
	public:
		virtual bool ReportFixture(b2Fixture* fixture) override
		{
			DisplayObject* object = ObjectOf(fixture);
			// A chain's reversed twin overlaps wherever the chain does.
			if (object && !PhysicsWorld::IsMirror(*fixture))
			{
				fObjects.push_back(object);
			}
			return true;
		}

		std::vector<DisplayObject*> fObjects;
};

// Expects the table that receives the point on top of the stack and leaves it there.
void
SetPoint(lua_State* L, const char* key, float x, float y)
{
	lua_createtable(L, 0, 2);
	lua_pushnumber(L, x);
	lua_setfield(L, -2, "x");
	lua_pushnumber(L, y);
	lua_setfield(L, -2, "y");
	lua_setfield(L, -2, key);
}

// Returns the count of Lua results: without hits Lua gets no value at all rather than an empty
// table.
int
PushHits(lua_State* L, const std::vector<RayHit>& hits, float scale)
{
	if (hits.empty())
	{
		return 0;
	}
	lua_createtable(L, (int)hits.size(), 0);
	for (size_t i = 0; i < hits.size(); i++)
	{
		const RayHit& hit = hits[i];
		lua_createtable(L, 0, 4);
		LuaLibDisplay::PushProxy(L, *hit.fObject);
		lua_setfield(L, -2, "object");
		// Only the position is scaled to pixels. The normal is a direction of unit length, and
		// scaling would spoil it.
		SetPoint(L, "position", hit.fPoint.x * scale, hit.fPoint.y * scale);
		SetPoint(L, "normal", hit.fNormal.x, hit.fNormal.y);
		lua_pushnumber(L, hit.fFraction);
		lua_setfield(L, -2, "fraction");
		lua_rawseti(L, -2, (int)i + 1);
	}
	return 1;
}

// Reads the number at table.key inside the value at index and leaves the stack as it was. A
// missing or non-numeric key reads as 0.
lua_Number
Field(lua_State* L, int index, const char* table, const char* key)
{
	lua_getfield(L, index, table);
	lua_getfield(L, -1, key);
	lua_Number value = lua_tonumber(L, -1);
	lua_pop(L, 2);
	return value;
}

} // namespace

int
LuaLibPhysics::rayCast(lua_State* L)
{
	PhysicsWorld* world = NeedWorld(L, "physics.RayCast()");
	if (!world)
	{
		return 0;
	}
	float scale = world->GetPixelsPerMetre();
	// Pixels become metres here: with 30 pixels per metre, (60, 90) is cast from (2, 3).
	b2Vec2 p1((float)lua_tonumber(L, 1) / scale, (float)lua_tonumber(L, 2) / scale);
	b2Vec2 p2((float)lua_tonumber(L, 3) / scale, (float)lua_tonumber(L, 4) / scale);
	// The engine aborts on a ray without length; such a ray hits nothing.
	if (!p1.IsValid() || !p2.IsValid() || (p2 - p1).LengthSquared() <= 0.0f)
	{
		return 0;
	}
	const char* behavior = lua_tostring(L, 5);
	// A missing or unknown behavior name falls back to the closest hit.
	RayCastCallback::Mode mode = RayCastCallback::kClosest;
	if (behavior && 0 == strcmp(behavior, "any"))
	{
		mode = RayCastCallback::kAny;
	}
	else if (behavior && 0 == strcmp(behavior, "unsorted"))
	{
		mode = RayCastCallback::kUnsorted;
	}
	else if (behavior && 0 == strcmp(behavior, "sorted"))
	{
		mode = RayCastCallback::kSorted;
	}
	RayCastCallback callback(mode);
	world->GetWorld()->RayCast(&callback, p1, p2);
	std::vector<RayHit>& hits = callback.Hits();
	if (mode == RayCastCallback::kSorted)
	{
		// The engine reports hits in the order of its tree, not by distance. Hits with equal
		// fractions keep that order.
		std::stable_sort(hits.begin(), hits.end(),
			[](const RayHit& a, const RayHit& b)
			{ return a.fFraction < b.fFraction; });
	}
	return PushHits(L, hits, scale);
}

int
LuaLibPhysics::reflectRay(lua_State* L)
{
	if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2) || !lua_istable(L, 3))
	{
		OrvaneLuaError(L, "physics.reflectRay() requires 3 parameters (number, number, table)");
		return 0;
	}
	float x1 = (float)lua_tonumber(L, 1);
	float y1 = (float)lua_tonumber(L, 2);
	b2Vec2 position((float)Field(L, 3, "position", "x"), (float)Field(L, 3, "position", "y"));
	b2Vec2 normal((float)Field(L, 3, "normal", "x"), (float)Field(L, 3, "normal", "y"));
	b2Vec2 d(position.x - x1, position.y - y1);
	// Mirrors the incoming direction about the surface. From (0, 0) to a hit at (3, 4) with normal
	// (0, -1), the dot product is -4 and r is (3, -4), returned as (0.6, -0.8). Only a direction
	// comes out, so pixels need no conversion.
	b2Vec2 r = d - 2.0f * b2Dot(d, normal) * normal;
	float length = r.Length();
	// A ray that starts at the hit point has no direction; its near-zero vector is returned
	// without dividing by its length.
	if (length >= FLT_EPSILON)
	{
		r *= 1.0f / length;
	}
	lua_pushnumber(L, r.x);
	lua_pushnumber(L, r.y);
	return 2;
}

int
LuaLibPhysics::queryRegion(lua_State* L)
{
	if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2) || !lua_isnumber(L, 3) || !lua_isnumber(L, 4))
	{
		OrvaneLuaError(L, "physics.queryRegion() requires 4 parameters (number, number, number, number)");
		return 0;
	}
	PhysicsWorld* world = NeedWorld(L, "physics.queryRegion()");
	if (!world)
	{
		return 0;
	}
	float scale = world->GetPixelsPerMetre();
	b2AABB box;
	box.lowerBound.Set((float)lua_tonumber(L, 1) / scale, (float)lua_tonumber(L, 2) / scale);
	box.upperBound.Set((float)lua_tonumber(L, 3) / scale, (float)lua_tonumber(L, 4) / scale);
	if (!box.lowerBound.IsValid() || !box.upperBound.IsValid())
	{
		return 0;
	}
	// Objects are gathered before any proxy is pushed, so the engine's walk is over when Lua is
	// touched.
	QueryCallback callback;
	world->GetWorld()->QueryAABB(&callback, box);
	if (callback.fObjects.empty())
	{
		return 0;
	}
	lua_createtable(L, (int)callback.fObjects.size(), 0);
	for (size_t i = 0; i < callback.fObjects.size(); i++)
	{
		LuaLibDisplay::PushProxy(L, *callback.fObjects[i]);
		lua_rawseti(L, -2, (int)i + 1);
	}
	return 1;
}

} // namespace Kav
