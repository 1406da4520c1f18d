#include "Kav_PhysicsContactListener.h"

#include "Kav_CollisionEvent.h"
#include "Kav_DisplayObject.h"
#include "Kav_EventSources.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaUserdataWrapper.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_Runtime.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <memory>
#include <string.h>

namespace Kav
{

const char PhysicsContactListener::kContactMetatable[] = "physics.contact";

namespace
{

// A body's display object as the collision events see it.
class EventObject : public MEventObject
{
	public:
		explicit EventObject(DisplayObject& object) : fObject(object) {}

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

class ContactValue : public MEventValue
{
	public:
		explicit ContactValue(const LuaUserdataWrapper& wrapper) : fWrapper(wrapper) {}

		virtual void PushValue(lua_State* L) const override
		{
			if (! fWrapper.Push())
			{
				lua_pushnil(L);
			}
		}

	private:
		const LuaUserdataWrapper& fWrapper;
};

LuaUserdataWrapper*
ToWrapper(lua_State* L)
{
	return static_cast<LuaUserdataWrapper*>(Lua::CheckUserdata(L, 1, PhysicsContactListener::kContactMetatable));
}

b2Contact*
ToContact(lua_State* L)
{
	LuaUserdataWrapper* wrapper = ToWrapper(L);
	return wrapper ? static_cast<b2Contact*>(wrapper->GetObject()) : nullptr;
}

int
ContactIndex(lua_State* L)
{
	b2Contact* contact = ToContact(L);
	const char* key = luaL_checkstring(L, 2);
	if (! contact)
	{
		return 0;
	}
	if (0 == strcmp(key, "isTouching"))
	{
		lua_pushboolean(L, contact->IsTouching());
	}
	else if (0 == strcmp(key, "isEnabled"))
	{
		lua_pushboolean(L, contact->IsEnabled());
	}
	else if (0 == strcmp(key, "friction"))
	{
		lua_pushnumber(L, contact->GetFriction());
	}
	else if (0 == strcmp(key, "bounce"))
	{
		lua_pushnumber(L, contact->GetRestitution());
	}
	else if (0 == strcmp(key, "tangentSpeed"))
	{
		lua_pushnumber(L, contact->GetTangentSpeed());
	}
	else
	{
		return 0;
	}
	return 1;
}

int
ContactNewIndex(lua_State* L)
{
	b2Contact* contact = ToContact(L);
	const char* key = luaL_checkstring(L, 2);
	if (! contact)
	{
		return 0;
	}
	lua_Number value = lua_tonumber(L, 3);
	bool finite = isfinite(value);
	if (0 == strcmp(key, "isEnabled"))
	{
		contact->SetEnabled(lua_toboolean(L, 3) != 0);
	}
	else if (0 == strcmp(key, "friction") && finite)
	{
		contact->SetFriction((float)value);
	}
	else if (0 == strcmp(key, "bounce") && finite)
	{
		contact->SetRestitution((float)value);
	}
	else if (0 == strcmp(key, "tangentSpeed") && finite)
	{
		contact->SetTangentSpeed((float)value);
	}
	return 0;
}

int
ContactGC(lua_State* L)
{
	delete ToWrapper(L);
	return 0;
}

DisplayObject*
ObjectOf(const b2Fixture& fixture)
{
	void* data = reinterpret_cast<void*>(const_cast<b2Fixture&>(fixture).GetBody()->GetUserData().pointer);
	if (! data || data == PhysicsWorld::GetGroundMarker())
	{
		return nullptr;
	}
	return static_cast<DisplayObject*>(data);
}

} // namespace

PhysicsContactListener::PhysicsContactListener(Runtime& runtime, PhysicsWorld& world)
:	fRuntime(runtime),
	fWorld(world)
{
}

void
PhysicsContactListener::Initialize(lua_State* L)
{
	static const luaL_Reg kFunctions[] =
	{
		{ "__index", ContactIndex },
		{ "__newindex", ContactNewIndex },
		{ "__gc", ContactGC },
		{ NULL, NULL }
	};
	Lua::InitializeMetatable(L, kContactMetatable, kFunctions);
}

void
PhysicsContactListener::BeginContact(b2Contact* contact)
{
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
	lua_State* L = fRuntime.GetL();
	if (! L || ! object1 || ! object2 || ! object1->GetStage() || ! object2->GetStage())
	{
		return;
	}

	// The contact point: the first manifold point, or the mean of all, in
	// the manifold's own frame unless content coordinates are asked for.
	const b2Manifold& manifold = *contact->GetManifold();
	int n = manifold.pointCount;
	int used = fWorld.GetAverageCollisionPositions() ? n : (n > 0 ? 1 : 0);
	b2Vec2 sum(0.0f, 0.0f);
	if (used > 0 && fWorld.GetReportContentCoordinates())
	{
		b2WorldManifold world;
		world.Initialize(&manifold, fixtureA.GetBody()->GetTransform(), fixtureA.GetShape()->m_radius,
			fixtureB.GetBody()->GetTransform(), fixtureB.GetShape()->m_radius);
		for (int i = 0; i < used; i++)
		{
			sum += world.points[i];
		}
	}
	else
	{
		for (int i = 0; i < used; i++)
		{
			sum += manifold.points[i].localPoint;
		}
	}
	float scale = fWorld.GetPixelsPerMetre();
	float x = used > 0 ? sum.x / used * scale : 0.0f;
	float y = used > 0 ? sum.y / used * scale : 0.0f;

	EventObject eventObject1(*object1);
	EventObject eventObject2(*object2);
	int element1 = PhysicsWorld::GetElement(fixtureA);
	int element2 = PhysicsWorld::GetElement(fixtureB);

	// The registry holds the userdata for the whole dispatch: the weak
	// table alone would let Lua collect it between two offers.
	LuaUserdataWrapper* wrapper = new LuaUserdataWrapper(fRuntime.GetLuaContext()->GetHandle(), contact, kContactMetatable);
	wrapper->Push();
	int ref = luaL_ref(L, LUA_REGISTRYINDEX);
	ContactValue contactValue(*wrapper);

	switch (kind)
	{
		case kBegan:
		case kEnded:
		{
			CollisionEvent event(&eventObject1, &eventObject2, x, y, element1, element2, kind == kBegan ? "began" : "ended");
			event.SetContact(&contactValue);
			fRuntime.DispatchEvent(event);
			break;
		}
		case kPre:
		{
			PreCollisionEvent event(&eventObject1, &eventObject2, x, y, element1, element2);
			event.SetContact(&contactValue);
			fRuntime.DispatchEvent(event);
			break;
		}
		case kPost:
		{
			float force = 0.0f, friction = 0.0f;
			for (int i = 0; impulse && i < impulse->count; i++)
			{
				force = b2Max(force, impulse->normalImpulses[i]);
				friction = b2Max(friction, impulse->tangentImpulses[i]);
			}
			PostCollisionEvent event(&eventObject1, &eventObject2, x, y, element1, element2, force, friction);
			event.SetContact(&contactValue);
			fRuntime.DispatchEvent(event);
			break;
		}
	}
	wrapper->SetObject(nullptr);
	luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void
PhysicsContactListener::ReportParticle(const ParticleSolver::FixtureContact& contact, bool began)
{
	lua_State* L = fRuntime.GetL();
	DisplayObject* object = ObjectOf(*contact.fixture);
	DisplayObject* system = static_cast<DisplayObject*>(contact.userData);
	if (! L || (object && ! object->GetStage()) || (system && ! system->GetStage()))
	{
		return;
	}
	std::unique_ptr<EventObject> bodyObject(object ? new EventObject(*object) : nullptr);
	std::unique_ptr<EventObject> systemObject(system ? new EventObject(*system) : nullptr);
	int element = PhysicsWorld::GetElement(*contact.fixture);
	float scale = fWorld.GetPixelsPerMetre();
	float x = contact.position.x * scale;
	float y = contact.position.y * scale;
	if (began)
	{
		ParticleCollisionBeganEvent event(bodyObject.get(), element, systemObject.get(), x, y,
			contact.normal.x, contact.normal.y, contact.color);
		fRuntime.DispatchEvent(event);
	}
	else
	{
		ParticleCollisionEndedEvent event(bodyObject.get(), element, systemObject.get(), x, y, contact.color);
		fRuntime.DispatchEvent(event);
	}
}

} // namespace Kav
