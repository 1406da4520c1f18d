#include "Kav_PhysicsWorld.h"

#include "Kav_DisplayObject.h"
#include "Kav_LuaUserdataWrapper.h"

#include <box2d/box2d.h>

namespace Kav
{

const double PhysicsWorld::kPi = 3.141592653589793;

static const uintptr_t kMirrorBit = (uintptr_t)1 << 31;

namespace
{

// The engine destroys a body's joints with it: their Lua userdata go inert.
class DestructionListener : public b2DestructionListener
{
	public:
		virtual void SayGoodbye(b2Joint* joint) override
		{
			auto* wrapper = reinterpret_cast<LuaUserdataWrapper*>(joint->GetUserData().pointer);
			if (wrapper && wrapper != LuaUserdataWrapper::GetReleasedMarker())
			{
				wrapper->SetObject(nullptr);
			}
		}

		virtual void SayGoodbye(b2Fixture* fixture) override
		{
		}
};

} // namespace

PhysicsWorld::PhysicsWorld(Kav_Allocator* allocator)
:	fAllocator(allocator),
	fDestructionListener(nullptr),
	fFlags(0),
	fWorld(nullptr),
	fPixelsPerMetre(30.0f),
	fGroundBody(nullptr),
	fVelocityIterations(8),
	fPositionIterations(3),
	fFrameInterval(-1.0f),
	fTimeStep(-1.0f),
	fTimeScale(1.0f),
	fLastClock(-1.0f),
	fAccumulator(0.0f),
	fReportContentCoordinates(false),
	fDebugErrorsEnabled(false),
	fAverageCollisionPositions(false)
{
}

PhysicsWorld::~PhysicsWorld()
{
	DetachContactListener();
	StopWorld();
}

void*
PhysicsWorld::GetGroundMarker()
{
	static char sMarker;
	return &sMarker;
}

uintptr_t
PhysicsWorld::FixtureData(int element, bool isMirror)
{
	return (uintptr_t)element | (isMirror ? kMirrorBit : 0);
}

int
PhysicsWorld::GetElement(const b2Fixture& fixture)
{
	return (int)(const_cast<b2Fixture&>(fixture).GetUserData().pointer & ~kMirrorBit);
}

bool
PhysicsWorld::IsMirror(const b2Fixture& fixture)
{
	return (const_cast<b2Fixture&>(fixture).GetUserData().pointer & kMirrorBit) != 0;
}

bool
PhysicsWorld::IsLocked() const
{
	return fWorld && fWorld->IsLocked();
}

void
PhysicsWorld::StartWorld(bool noSleep)
{
	if (fWorld)
	{
		fFlags |= kRunning;
		return;
	}
	fVelocityIterations = 8;
	fPositionIterations = 3;
	fTimeStep = fFrameInterval;
	fLastClock = -1.0f;
	fAccumulator = 0.0f;

	fWorld = new b2World(b2Vec2(0.0f, 9.8f));
	fDestructionListener = new DestructionListener();
	fWorld->SetDestructionListener(fDestructionListener);
	fWorld->SetAllowSleeping(! noSleep);

	b2BodyDef def;
	def.type = b2_staticBody;
	def.userData.pointer = reinterpret_cast<uintptr_t>(GetGroundMarker());
	fGroundBody = fWorld->CreateBody(&def);

	fFlags |= kRunning;
}

void
PhysicsWorld::PauseWorld()
{
	if (fWorld)
	{
		fFlags &= ~kRunning;
	}
}

void
PhysicsWorld::StopWorld()
{
	if (! fWorld)
	{
		return;
	}
	fFlags &= ~kRunning;
	fWorld->SetContactListener(nullptr);

	for (b2Body* body = fWorld->GetBodyList(); body; )
	{
		b2Body* next = body->GetNext();
		void* data = reinterpret_cast<void*>(body->GetUserData().pointer);
		if (data && data != GetGroundMarker())
		{
			// The extension lets go of the body (its user data becomes null).
			static_cast<DisplayObject*>(data)->RemoveExtensions();
		}
		body = next;
	}
	DetachJoints();

	delete fWorld;
	fWorld = nullptr;
	fGroundBody = nullptr;
	delete fDestructionListener;
	fDestructionListener = nullptr;
}

void
PhysicsWorld::SetTimeStep(float seconds)
{
	if (seconds > 0.0f)
	{
		fTimeStep = seconds;
	}
	else if (seconds < 0.0f)
	{
		fTimeStep = fFrameInterval;
	}
	else
	{
		fTimeStep = 0.0f;
		fLastClock = -1.0f;
	}
}

void
PhysicsWorld::SetListenerFlag(uint32_t bits, bool on)
{
	fFlags = on ? (fFlags | bits) : (fFlags & ~bits);
}

void
PhysicsWorld::DetachContactListener()
{
	if (fWorld)
	{
		fWorld->SetContactListener(nullptr);
	}
}

void
PhysicsWorld::Step(float seconds)
{
	fWorld->Step(seconds * fTimeScale, fVelocityIterations, fPositionIterations);
}

void
PhysicsWorld::StepWorld(double elapsedMilliseconds)
{
	if (! fWorld || ! IsRunning())
	{
		return;
	}
	if (fTimeStep > 0.0f)
	{
		Step(fTimeStep);
	}
	else if (fFrameInterval > 0.0f)
	{
		float now = (float)(elapsedMilliseconds * 0.001);
		float delta = fLastClock > 0.0f ? now - fLastClock : fFrameInterval;
		fAccumulator += delta;
		while (fAccumulator >= fFrameInterval)
		{
			Step(fFrameInterval);
			fAccumulator -= fFrameInterval;
		}
		fLastClock = now;
	}
	SyncBodies();
	DestroyReleasedJoints();
}

// Bodies whose objects let go of them die here; the others move their objects.
void
PhysicsWorld::SyncBodies()
{
	const float s = fPixelsPerMetre;
	const float toDegrees = (float)(180.0 / kPi);
	for (b2Body* body = fWorld->GetBodyList(); body; )
	{
		b2Body* next = body->GetNext();
		void* data = reinterpret_cast<void*>(body->GetUserData().pointer);
		if (! data)
		{
			fWorld->DestroyBody(body);
		}
		else if (data != GetGroundMarker())
		{
			DisplayObject* object = static_cast<DisplayObject*>(data);
			if (object->GetStage())
			{
				const b2Vec2& p = body->GetPosition();
				object->SetSyncingFromBody(true);
				object->SetGeometricProperty(DisplayObject::kOriginX, p.x * s);
				object->SetGeometricProperty(DisplayObject::kOriginY, p.y * s);
				object->SetGeometricProperty(DisplayObject::kRotation, body->GetAngle() * toDegrees);
				object->SetSyncingFromBody(false);
			}
		}
		body = next;
	}
}

void
PhysicsWorld::DestroyReleasedJoints()
{
	for (b2Joint* joint = fWorld->GetJointList(); joint; )
	{
		b2Joint* next = joint->GetNext();
		if (reinterpret_cast<void*>(joint->GetUserData().pointer) == LuaUserdataWrapper::GetReleasedMarker())
		{
			fWorld->DestroyJoint(joint);
		}
		joint = next;
	}
}

// After a stop every joint userdata is inert.
void
PhysicsWorld::DetachJoints()
{
	for (b2Joint* joint = fWorld->GetJointList(); joint; joint = joint->GetNext())
	{
		auto* wrapper = reinterpret_cast<LuaUserdataWrapper*>(joint->GetUserData().pointer);
		if (wrapper && wrapper != LuaUserdataWrapper::GetReleasedMarker())
		{
			wrapper->SetObject(nullptr);
		}
	}
}

} // namespace Kav
