/*
 * Runs a Box2D world in step with the display. StartWorld builds the engine world with its
 * listeners, debug drawer and ground body. StepWorld then advances it each frame, copies body
 * positions and angles onto display objects, destroys what has been let go of, and recomputes
 * springs. Bodies and joints signal their state through their user data: a null body pointer or a
 * released marker on a joint asks for destruction at the next sync. Particle systems step after
 * the engine, and their contacts are queued and told last. StopWorld takes everything apart in an
 * order that leaves no dangling pointer behind.
 */
#include "Kav_PhysicsWorld.h"

#include "Kav_DisplayObject.h"
#include "Kav_LuaUserdataWrapper.h"
#include "Kav_MPhysicsContactListener.h"
#include "Kav_PhysicsDebugDraw.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace Kav
{

const double PhysicsWorld::kPi = 3.141592653589793;

// Bit 31 exists even where uintptr_t has 32 bits; element numbers must stay below it.
static const uintptr_t kMirrorBit = (uintptr_t)1 << 31;

namespace
{

// The engine destroys a body's joints with it: their Lua userdata go inert.
class DestructionListener : public b2DestructionListener
{
	public:
		explicit DestructionListener(PhysicsWorld& world) :
			fWorld(world) {}

		// The engine calls this when a body takes its joints along, not when DestroyJoint is
		// called directly, so PhysicsWorld::DestroyJoint does the same work itself.
		virtual void SayGoodbye(b2Joint* joint) override
		{
			auto* wrapper = reinterpret_cast<LuaUserdataWrapper*>(joint->GetUserData().pointer);
			if (wrapper && wrapper != LuaUserdataWrapper::GetReleasedMarker())
			{
				wrapper->SetObject(nullptr);
			}
			// Without this, UpdateSprings and UpdateRopeLimits would follow a pointer to a freed
			// joint.
			fWorld.ForgetJoint(joint);
		}

		virtual void SayGoodbye(b2Fixture* fixture) override
		{
			fWorld.ForgetFixture(fixture);
		}

	private:
		PhysicsWorld& fWorld;
};

} // namespace

// No engine world exists yet. The negative intervals mean "not known": with both below zero
// StepWorld takes no step until a frame rate or a time step is set.
PhysicsWorld::PhysicsWorld(Kav_Allocator* allocator) :
	fDestructionListener(nullptr),
	fContactListener(nullptr),
	fDebugDraw(nullptr),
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
	fAverageCollisionPositions(false),
	fWorldSerial(0),
	fParticlesLocked(false)
{
}

// The drawer goes first; StopWorld then finds it null and deletes the rest. Both calls do nothing
// when no world was started.
PhysicsWorld::~PhysicsWorld()
{
	DetachContactListener();
	StopWorld();
}

// Only the address matters: it is unique and not null, so it differs from every display object and
// from a released body.
void*
PhysicsWorld::GetGroundMarker()
{
	static char sMarker;
	return &sMarker;
}

// Element 3 gives 3, and its mirror gives 0x80000003; GetElement returns 3 for both.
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

// Stays true while queued particle contacts are being told, not just while the solvers step.
// Without a world it is false.
bool
PhysicsWorld::IsLocked() const
{
	return fWorld && (fWorld->IsLocked() || fParticlesLocked);
}

void
PhysicsWorld::StartWorld(MPhysicsContactListener* listener, Display& display, bool noSleep)
{
	// A world that exists is just resumed: display and noSleep are ignored, and the unneeded
	// listener is deleted because ownership came with the call.
	if (fWorld)
	{
		delete listener;
		fFlags |= kRunning;
		return;
	}
	// Iterations and clock start afresh with each world; the pixel scale and the time scale keep
	// their values.
	fVelocityIterations = 8;
	fPositionIterations = 3;
	fTimeStep = fFrameInterval;
	fLastClock = -1.0f;
	fAccumulator = 0.0f;

	// Engine y maps to content y without a flip, so positive gravity pulls towards larger y.
	fWorld = new b2World(b2Vec2(0.0f, 9.8f));
	fWorldSerial++;
	fDestructionListener = new DestructionListener(*this);
	fWorld->SetDestructionListener(fDestructionListener);
	fWorld->SetAllowSleeping(!noSleep);
	fContactListener = listener;
	fWorld->SetContactListener(fContactListener);
	fDebugDraw = new PhysicsDebugDraw(display);
	// Shapes, joints, pairs and centres of mass.
	fDebugDraw->AppendFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_pairBit | b2Draw::e_centerOfMassBit | 0x20);
	fWorld->SetDebugDraw(fDebugDraw);

	b2BodyDef def;
	def.type = b2_staticBody;
	// The ground body needs non-null user data, or SyncBodies would destroy it as released.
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

// Only the running bit is cleared from the flags, so listener flags survive into the next world.
void
PhysicsWorld::StopWorld()
{
	if (!fWorld)
	{
		return;
	}
	fFlags &= ~kRunning;
	// Taken off first, so that taking the bodies apart reports no contacts.
	fWorld->SetContactListener(nullptr);

	for (b2Body* body = fWorld->GetBodyList(); body;)
	{
		// Read before the object lets go, which may change the body.
		b2Body* next = body->GetNext();
		void* data = reinterpret_cast<void*>(body->GetUserData().pointer);
		if (data && data != GetGroundMarker())
		{
			// The extension lets go of the body (its user data becomes null).
			static_cast<DisplayObject*>(data)->RemoveExtensions();
		}
		body = next;
	}
	// Deleting a b2World does not call the destruction listener, so the joints' userdata must be
	// detached while the joints still exist.
	DetachJoints();
	// The solvers hold a reference to the world and must go before it.
	for (ParticleSolver* system : fParticleSystems)
	{
		delete system;
	}
	fParticleSystems.clear();
	fParticleContacts.clear();

	delete fWorld;
	fWorld = nullptr;
	fGroundBody = nullptr;
	fJoints.clear();
	// Deleted after the world, which keeps a pointer to it.
	delete fDestructionListener;
	fDestructionListener = nullptr;
	delete fContactListener;
	fContactListener = nullptr;
	delete fDebugDraw;
	fDebugDraw = nullptr;
}

void
PhysicsWorld::DebugDraw(Renderer& renderer)
{
	if (fWorld && fDebugDraw)
	{
		fDebugDraw->DrawWorld(*fWorld, fPixelsPerMetre, renderer);
	}
}

// At 60 frames per second a negative value stores 1/60. The interval is copied here, so a later
// change of frame rate does not alter it. Zero also forgets the last clock reading, so the next
// frame counts as one interval instead of the whole gap.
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

// The listener object itself lives on until StopWorld deletes it.
void
PhysicsWorld::DetachContactListener()
{
	if (!fWorld)
	{
		return;
	}
	fWorld->SetContactListener(nullptr);
	// The runtime detaches before it deletes the display, whose textures and
	// shaders the drawer holds: it goes now.
	fWorld->SetDebugDraw(nullptr);
	delete fDebugDraw;
	fDebugDraw = nullptr;
}

// Needs a world. A time scale of 0 still steps the engine, with no time passing, while the solvers
// return at once.
void
PhysicsWorld::Step(float seconds)
{
	fWorld->Step(seconds * fTimeScale, fVelocityIterations, fPositionIterations);
	// Reads reaction forces, so it must follow the engine's step directly.
	UpdateRopeLimits();
	if (fParticleSystems.empty())
	{
		return;
	}
	// Contacts are collected and told after every system has stepped: a
	// listener may destroy particles, bodies or whole systems, which then
	// drop their contacts from the list (ForgetFixture, DestroyParticleSystem).
	// Particle pairs and particle destructions are not events of the game:
	// the collector leaves them to the listener's empty defaults, and the
	// systems get no contact filter, so every pair and fixture may touch.
	struct Collector : public ParticleSolver::MContactListener
	{
			std::vector<ParticleContact>* contacts;
			ParticleSolver* system;
			void BeginContact(const ParticleSolver::FixtureContact& c) override { contacts->push_back(ParticleContact{ system, true, c }); }
			void EndContact(const ParticleSolver::FixtureContact& c) override { contacts->push_back(ParticleContact{ system, false, c }); }
	} collector;
	collector.contacts = &fParticleContacts;
	fParticlesLocked = true;
	for (ParticleSolver* system : fParticleSystems)
	{
		collector.system = system;
		system->Step(seconds * fTimeScale, &collector);
	}
	// The size is read again each turn and the entry is copied, because the listener may clear
	// entries or the whole list during the call.
	for (size_t i = 0; i < fParticleContacts.size(); i++)
	{
		ParticleContact c = fParticleContacts[i];
		if (c.fSystem && c.fContact.fixture && fContactListener)
		{
			fContactListener->ReportParticle(c.fContact, c.fBegan);
		}
	}
	fParticleContacts.clear();
	fParticlesLocked = false;
}

// The solver pushes particles off either side of a chain, so the reversed twin would only repeat
// the contact.
static bool
IsCollidable(const b2Fixture& fixture)
{
	return !PhysicsWorld::IsMirror(fixture);
}

// The world owns the solver; the caller only borrows the pointer. Null without a world.
ParticleSolver*
PhysicsWorld::CreateParticleSystem(const ParticleSolver::Def& def)
{
	if (!fWorld)
	{
		return nullptr;
	}
	ParticleSolver* system = new ParticleSolver(*fWorld, def);
	system->SetFixtureFilter(IsCollidable);
	fParticleSystems.push_back(system);
	return system;
}

// A pointer that is not in the list is not deleted, so a second call with it does no harm.
void
PhysicsWorld::DestroyParticleSystem(ParticleSolver* system)
{
	auto it = std::find(fParticleSystems.begin(), fParticleSystems.end(), system);
	if (it != fParticleSystems.end())
	{
		fParticleSystems.erase(it);
		delete system;
	}
	for (ParticleContact& c : fParticleContacts)
	{
		if (c.fSystem == system)
		{
			c.fSystem = nullptr;
		}
	}
}

void
PhysicsWorld::ForgetFixture(b2Fixture* fixture)
{
	for (ParticleSolver* system : fParticleSystems)
	{
		system->ForgetFixture(fixture);
	}
	// Entries are blanked, not erased: Step may be walking this list by index.
	for (ParticleContact& c : fParticleContacts)
	{
		if (c.fContact.fixture == fixture)
		{
			c.fContact.fixture = nullptr;
		}
	}
}

// With a fixed step each frame makes one step. Otherwise elapsed time is saved up: with an
// interval of 0.02 s and frames 0.035 s apart, the first addition makes one step and leaves 0.015,
// the next reaches 0.05, makes two and leaves 0.01.
void
PhysicsWorld::StepWorld(double elapsedMilliseconds)
{
	if (!fWorld || !IsRunning())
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
		// With no earlier reading, the first frame counts as one interval.
		float delta = fLastClock > 0.0f ? now - fLastClock : fFrameInterval;
		fAccumulator += delta;
		while (fAccumulator >= fFrameInterval)
		{
			Step(fFrameInterval);
			fAccumulator -= fFrameInterval;
		}
		fLastClock = now;
	}
	// Runs even when no step was due, so released bodies still go.
	SyncBodies();
	DestroyReleasedJoints();
	UpdateSprings();
}

// Bodies whose objects let go of them die here; the others move their objects.
void
PhysicsWorld::SyncBodies()
{
	const float s = fPixelsPerMetre;
	const float toDegrees = (float)(180.0 / kPi);
	for (b2Body* body = fWorld->GetBodyList(); body;)
	{
		b2Body* next = body->GetNext();
		void* data = reinterpret_cast<void*>(body->GetUserData().pointer);
		if (!data)
		{
			// A gear joint may hang on a joint of this body without being attached to the body
			// itself; the engine would then leave it pointing at a freed joint.
			DestroyGearsOver(body, nullptr);
			next = body->GetNext();
			fWorld->DestroyBody(body);
		}
		else if (data != GetGroundMarker())
		{
			DisplayObject* object = static_cast<DisplayObject*>(data);
			// An object off the stage is not moved, though its body goes on simulating.
			if (object->GetStage())
			{
				const b2Vec2& p = body->GetPosition();
				object->SetSyncingFromBody(true);
				// At 30 pixels per metre, x = 2 m becomes 60, and an angle of 1.5708 becomes 90
				// degrees.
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
	for (b2Joint* joint = fWorld->GetJointList(); joint;)
	{
		b2Joint* next = joint->GetNext();
		if (reinterpret_cast<void*>(joint->GetUserData().pointer) == LuaUserdataWrapper::GetReleasedMarker())
		{
			DestroyGearsOver(nullptr, joint);
			// The saved next joint may have been one of the gears just destroyed.
			next = joint->GetNext();
			DestroyJoint(joint);
		}
		joint = next;
	}
}

void
PhysicsWorld::DestroyJoint(b2Joint* joint)
{
	auto* wrapper = reinterpret_cast<LuaUserdataWrapper*>(joint->GetUserData().pointer);
	if (wrapper && wrapper != LuaUserdataWrapper::GetReleasedMarker())
	{
		wrapper->SetObject(nullptr);
	}
	ForgetJoint(joint);
	fWorld->DestroyJoint(joint);
}

// A null body or a null other matches nothing, so callers pass just the one they mean.
static bool
Touches(b2Joint* joint, const b2Body* body, const b2Joint* other)
{
	return joint == other || (body && (joint->GetBodyA() == body || joint->GetBodyB() == body));
}

void
PhysicsWorld::DestroyGearsOver(const b2Body* body, const b2Joint* joint)
{
	for (b2Joint* gear = fWorld->GetJointList(); gear;)
	{
		b2Joint* next = gear->GetNext();
		if (gear->GetType() == e_gearJoint)
		{
			auto* g = static_cast<b2GearJoint*>(gear);
			if (Touches(g->GetJoint1(), body, joint) || Touches(g->GetJoint2(), body, joint))
			{
				DestroyJoint(gear);
				// The list changed: start again.
				next = fWorld->GetJointList();
			}
		}
		gear = next;
	}
}

void
PhysicsWorld::SetJointInfo(b2Joint* joint, const JointInfo& info)
{
	fJoints[joint] = info;
	ApplySpring(*joint, info);
}

// The pointer stays good until this joint is forgotten; adding other joints does not move it.
PhysicsWorld::JointInfo*
PhysicsWorld::GetJointInfo(b2Joint* joint)
{
	auto found = fJoints.find(joint);
	return found == fJoints.end() ? nullptr : &found->second;
}

void
PhysicsWorld::ForgetJoint(b2Joint* joint)
{
	fJoints.erase(joint);
}

void
PhysicsWorld::UpdateSprings()
{
	for (auto& entry : fJoints)
	{
		ApplySpring(*entry.first, entry.second);
	}
}

// A rope is taut when it pulled its bodies together in the last step: its
// reaction then points from anchor B back to anchor A. Measuring the length
// instead would flicker around the maximum for a rope held at its length.
void
PhysicsWorld::UpdateRopeLimits()
{
	for (auto& entry : fJoints)
	{
		if (entry.second.fType != kRopeJoint)
		{
			continue;
		}
		b2Joint& rope = *entry.first;
		b2Vec2 direction = rope.GetAnchorB() - rope.GetAnchorA();
		// Only the sign counts, so any positive inverse time step would do. With A at (0,0), B at
		// (2,0) and a reaction of (-5,0) the product is -10: taut.
		entry.second.fIsTaut = b2Dot(rope.GetReactionForce(1.0f), direction) < 0.0f;
	}
}

// Frequency 0 makes the joint rigid.
void
PhysicsWorld::ApplySpring(b2Joint& joint, const JointInfo& info)
{
	float stiffness = 0.0f;
	float damping = 0.0f;
	bool isSpring = info.fFrequency > 0.0f;
	switch (joint.GetType())
	{
		case e_distanceJoint:
		{
			auto& distance = static_cast<b2DistanceJoint&>(joint);
			// A rope keeps its limits and has no spring.
			if (info.fType == kRopeJoint)
			{
				return;
			}
			if (isSpring)
			{
				// The stiffness depends on the masses of both bodies, which is why it is computed
				// again every frame.
				b2LinearStiffness(stiffness, damping, info.fFrequency, info.fDampingRatio, joint.GetBodyA(), joint.GetBodyB());
				distance.SetMinLength(b2_linearSlop);
				distance.SetMaxLength(FLT_MAX);
			}
			else
			{
				// The engine clamps each limit against the other, so the minimum drops first.
				// Going from 5 to 3, a maximum of 3 would be held at 5 by the old minimum.
				float length = distance.GetLength();
				distance.SetMinLength(b2_linearSlop);
				distance.SetMaxLength(length);
				distance.SetMinLength(length);
			}
			distance.SetStiffness(stiffness);
			distance.SetDamping(damping);
			break;
		}
		case e_weldJoint:
			if (isSpring)
			{
				b2AngularStiffness(stiffness, damping, info.fFrequency, info.fDampingRatio, joint.GetBodyA(), joint.GetBodyB());
			}
			static_cast<b2WeldJoint&>(joint).SetStiffness(stiffness);
			static_cast<b2WeldJoint&>(joint).SetDamping(damping);
			break;
		case e_wheelJoint:
			if (isSpring)
			{
				b2LinearStiffness(stiffness, damping, info.fFrequency, info.fDampingRatio, joint.GetBodyA(), joint.GetBodyB());
			}
			static_cast<b2WheelJoint&>(joint).SetStiffness(stiffness);
			static_cast<b2WheelJoint&>(joint).SetDamping(damping);
			break;
		case e_mouseJoint:
			if (isSpring)
			{
				b2LinearStiffness(stiffness, damping, info.fFrequency, info.fDampingRatio, joint.GetBodyA(), joint.GetBodyB());
			}
			static_cast<b2MouseJoint&>(joint).SetStiffness(stiffness);
			static_cast<b2MouseJoint&>(joint).SetDamping(damping);
			break;
		default:
			break;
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
