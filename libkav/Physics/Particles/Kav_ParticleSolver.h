#ifndef Kav_ParticleSolver_H
#define Kav_ParticleSolver_H

#include <box2d/b2_math.h>

#include <stdint.h>

#include <vector>

class b2Fixture;
class b2Shape;
class b2World;

namespace Kav
{

// Liquid-like particles living in a physics world: positions, velocities,
// flags, colours, lifetimes and group ids in parallel arrays, neighbours
// through a spatial hash of cell size one diameter, fixtures through the
// world's AABB query. Stepped right after the world's own step, in metres
// and seconds like the world.
class ParticleSolver
{
	public:
		// Particle flags; a particle with no flag is plain water (pressure
		// and damping against its neighbours).
		enum
		{
			kWater = 0,
			// Removed at the start of the next step.
			kZombie = 0x2,
			// Never moves; pushes the others like an infinite mass.
			kWall = 0x4,
			// Keeps its distance to group neighbours (springs made with the group).
			kSpring = 0x8,
			// As spring, with the elastic strength.
			kElastic = 0x10,
			// Takes on its neighbours' velocity.
			kViscous = 0x20,
			// Pushed apart hard as soon as it overlaps; no cohesion.
			kPowder = 0x40,
			// Surface tension: drawn towards its neighbours.
			kTensile = 0x80,
			// Colours blend with mixing neighbours.
			kColorMixing = 0x100,
			// The flags below are kept and read back but add nothing to the
			// simulation: no Lua event reports destructions or particle pairs,
			// and barriers, static pressure and reactions behave as water.
			kDestructionListener = 0x200,
			kBarrier = 0x400,
			kStaticPressure = 0x800,
			kReactive = 0x1000,
			// Kept apart from particles of other groups.
			kRepulsive = 0x2000,
			// Reports its fixture contacts (began/ended).
			kFixtureContactListener = 0x4000,
			kParticleContactListener = 0x8000,
			kFixtureContactFilter = 0x10000,
			kParticleContactFilter = 0x20000,
		};

		struct Def
		{
			bool strictContactCheck = false;
			float density = 1.0f;
			float gravityScale = 1.0f;
			float radius = 1.0f;
			int maxCount = 0;
			float pressureStrength = 0.05f;
			float dampingStrength = 1.0f;
			float elasticStrength = 0.25f;
			float springStrength = 0.25f;
			float viscousStrength = 0.25f;
			float surfaceTensionPressureStrength = 0.2f;
			float surfaceTensionNormalStrength = 0.2f;
			float repulsiveStrength = 1.0f;
			float powderStrength = 0.5f;
			float ejectionStrength = 0.5f;
			float staticPressureStrength = 0.2f;
			float staticPressureRelaxation = 0.2f;
			int staticPressureIterations = 8;
			float colorMixingStrength = 0.5f;
			bool destroyByAge = true;
			float lifetimeGranularity = 1.0f / 60.0f;
		};

		struct ParticleDef
		{
			uint32_t flags = 0;
			b2Vec2 position = b2Vec2(0.0f, 0.0f);
			b2Vec2 velocity = b2Vec2(0.0f, 0.0f);
			uint8_t color[4] = { 255, 255, 255, 255 };
			// Seconds; 0 lives for ever.
			float lifetime = 0.0f;
			void* userData = nullptr;
		};

		struct GroupDef
		{
			uint32_t flags = 0;
			uint32_t groupFlags = 0;
			b2Vec2 position = b2Vec2(0.0f, 0.0f);
			float angle = 0.0f;
			b2Vec2 linearVelocity = b2Vec2(0.0f, 0.0f);
			float angularVelocity = 0.0f;
			uint8_t color[4] = { 255, 255, 255, 255 };
			float strength = 1.0f;
			// 0: 0.75 diameters.
			float stride = 0.0f;
			float lifetime = 0.0f;
			void* userData = nullptr;
			const b2Shape* const* shapes = nullptr;
			int shapeCount = 0;
		};

		// A particle starting or ending to touch a fixture.
		struct FixtureContact
		{
			b2Fixture* fixture;
			int index;
			b2Vec2 position;
			b2Vec2 normal;
			uint8_t color[4];
			void* userData;
		};

		class MContactListener
		{
			public:
				virtual ~MContactListener() {}
				virtual void BeginContact(const FixtureContact& contact) = 0;
				virtual void EndContact(const FixtureContact& contact) = 0;
		};

		// Receives hits; returns the fraction to clip the ray to (ray casts),
		// or false to stop (queries).
		class MRayCastCallback
		{
			public:
				virtual ~MRayCastCallback() {}
				virtual float ReportParticle(int index, const b2Vec2& point, const b2Vec2& normal, float fraction) = 0;
		};

	public:
		ParticleSolver(b2World& world, const Def& def);

		ParticleSolver(const ParticleSolver&) = delete;
		ParticleSolver& operator=(const ParticleSolver&) = delete;

	public:
		// The new particle's index, or -1 when maxCount is reached.
		int CreateParticle(const ParticleDef& def);
		// Fills every shape on a grid; the group's id (from 1).
		int CreateGroup(const GroupDef& def);
		// Destroys the particles inside shape placed at xf; their count.
		int DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);
		void DestroyParticle(int index);

		void Step(float dt, MContactListener* listener);

		void ApplyForce(int index, const b2Vec2& force);
		void ApplyLinearImpulse(int first, int last, const b2Vec2& impulse);
		void RayCast(MRayCastCallback& callback, const b2Vec2& p1, const b2Vec2& p2) const;
		// Indices of the particles whose centre is in the box.
		void QueryAABB(const b2Vec2& lower, const b2Vec2& upper, std::vector<int>& out) const;

		// A fixture is going: its contacts are forgotten without events.
		void ForgetFixture(const b2Fixture* fixture);
		// Fixtures the filter refuses are not collided with.
		void SetFixtureFilter(bool (*filter)(const b2Fixture&)) { fFixtureFilter = filter; }

	public:
		int GetCount() const { return (int)fPosition.size(); }
		const b2Vec2& GetPosition(int i) const { return fPosition[i]; }
		void SetPosition(int i, const b2Vec2& p) { fPosition[i] = p; }
		const b2Vec2& GetVelocity(int i) const { return fVelocity[i]; }
		void SetVelocity(int i, const b2Vec2& v) { fVelocity[i] = v; }
		uint32_t GetFlags(int i) const { return fFlags[i]; }
		const uint8_t* GetColor(int i) const { return &fColor[4 * i]; }
		int GetGroup(int i) const { return fGroup[i]; }
		void* GetUserData(int i) const { return fUserData[i]; }
		// Seconds left; 0 for ever.
		float GetLifetime(int i) const { return fLifetime[i]; }

		float GetRadius() const { return fDef.radius; }
		void SetRadius(float metres);
		float GetDensity() const { return fDef.density; }
		void SetDensity(float value) { fDef.density = value; }
		float GetDamping() const { return fDef.dampingStrength; }
		void SetDamping(float value) { fDef.dampingStrength = value; }
		float GetGravityScale() const { return fDef.gravityScale; }
		void SetGravityScale(float value) { fDef.gravityScale = value; }
		bool GetStrictContactCheck() const { return fDef.strictContactCheck; }
		void SetStrictContactCheck(bool value) { fDef.strictContactCheck = value; }
		int GetMaxCount() const { return fDef.maxCount; }
		void SetMaxCount(int value) { fDef.maxCount = value; }
		bool GetDestructionByAge() const { return fDef.destroyByAge; }
		void SetDestructionByAge(bool value) { fDef.destroyByAge = value; }
		bool IsPaused() const { return fPaused; }
		void SetPaused(bool value) { fPaused = value; }
		// The mass the particles push bodies with: (0.75 diameters)² × density.
		float GetParticleMass() const;
		const Def& GetDef() const { return fDef; }

	private:
		struct Pair
		{
			int a;
			int b;
			float weight;
			b2Vec2 normal;
		};
		struct Spring
		{
			int a;
			int b;
			float rest;
			float strength;
		};

		uint64_t CellKey(int x, int y) const;
		void BuildHash();
		void FindPairs();
		void ApplyPairForces(float dt);
		void ApplySprings(float dt);
		void CollideWithFixtures(float dt, std::vector<FixtureContact>& touching);
		void Collide(b2Fixture* fixture, int child, int index, std::vector<FixtureContact>& touching);
		void ReportContacts(std::vector<FixtureContact>& touching, MContactListener* listener);
		void Age(float dt);
		// Compacts the arrays over the zombies; ended contacts go to listener.
		void RemoveDestroyed(MContactListener* listener);

	private:
		b2World& fWorld;
		Def fDef;
		bool fPaused;
		int fNextGroup;
		std::vector<b2Vec2> fPosition;
		std::vector<b2Vec2> fVelocity;
		std::vector<b2Vec2> fForce;
		std::vector<uint32_t> fFlags;
		std::vector<uint8_t> fColor;
		std::vector<float> fLifetime;
		std::vector<int> fGroup;
		std::vector<void*> fUserData;
		std::vector<float> fWeight;
		// The spatial hash: particle indices sorted by cell.
		std::vector<uint64_t> fKeys;
		std::vector<int> fOrder;
		std::vector<Pair> fPairs;
		std::vector<Spring> fSprings;
		// The fixture contacts of the last step, sorted by fixture and index.
		std::vector<FixtureContact> fTouches;
		bool (*fFixtureFilter)(const b2Fixture&);
};

} // namespace Kav

#endif
