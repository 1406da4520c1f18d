#ifndef Kav_ParticleSolver_H
#define Kav_ParticleSolver_H

#include <box2d/b2_math.h>

#include <stdint.h>

#include <utility>
#include <vector>

struct b2AABB;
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
			// Reports its destruction to the destruction listener.
			kDestructionListener = 0x200,
			// Pairs of barrier particles form a fence other particles cannot
			// cross, however fast they move.
			kBarrier = 0x400,
			// Pressure that builds up through resting piles, so that a deep
			// pile keeps its volume.
			kStaticPressure = 0x800,
			// On its first step it bonds (spring or elastic) to every particle
			// it touches, of any group; then the flag is spent.
			kReactive = 0x1000,
			// Kept apart from particles of other groups.
			kRepulsive = 0x2000,
			// Reports its fixture contacts (began/ended).
			kFixtureContactListener = 0x4000,
			// Reports its contacts with other particles (began/ended).
			kParticleContactListener = 0x8000,
			// Asks the contact filter before touching a fixture.
			kFixtureContactFilter = 0x10000,
			// Asks the contact filter before touching another particle.
			kParticleContactFilter = 0x20000,
		};

		// Group flags.
		enum
		{
			// Particles of other groups are pushed out of it, the deeper the
			// harder (with the ejection strength).
			kSolidGroup = 0x1,
			// Moves as one body: positions keep their shape, velocities follow.
			kRigidGroup = 0x2,
			// Lives on when its last particle goes (else the group ends then).
			kCanBeEmptyGroup = 0x4,
			// The solver's own bookkeeping; a definition cannot set these.
			kWillBeDestroyedGroup = 0x8,
			kNeedsUpdateDepthGroup = 0x10,
			kInternalGroupMask = 0x18,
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
				// The live group to join; 0 none.
				int group = 0;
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

		// Two particles starting to touch; a < b.
		struct ParticleContact
		{
				int a;
				int b;
				float weight;
				// From a to b.
				b2Vec2 normal;
		};

		// Particle pairs are reported only for particles flagged
		// kParticleContactListener; by default nobody listens to them.
		class MContactListener
		{
			public:
				virtual ~MContactListener() {}
				virtual void BeginContact(const FixtureContact& contact) = 0;
				virtual void EndContact(const FixtureContact& contact) = 0;
				virtual void BeginContact(const ParticleContact&) {}
				virtual void EndContact(int, int) {}
		};

		// Told of a kDestructionListener particle going, while its index is
		// still valid.
		class MDestructionListener
		{
			public:
				virtual ~MDestructionListener() {}
				virtual void SayGoodbye(int index) = 0;
		};

		// Asked for particles flagged kFixtureContactFilter or
		// kParticleContactFilter; false keeps the two apart.
		class MContactFilter
		{
			public:
				virtual ~MContactFilter() {}
				virtual bool ShouldCollide(b2Fixture* fixture, int index) = 0;
				virtual bool ShouldCollide(int a, int b) = 0;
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
		// Removed at the next step; tells the destruction listener when asked to.
		void DestroyParticle(int index, bool callDestructionListener = false);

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
		void SetContactFilter(MContactFilter* filter) { fContactFilter = filter; }
		void SetDestructionListener(MDestructionListener* listener) { fDestructionListener = listener; }

	public:
		int GetCount() const { return (int)fPosition.size(); }
		const b2Vec2& GetPosition(int i) const { return fPosition[i]; }
		void SetPosition(int i, const b2Vec2& p) { fPosition[i] = p; }
		const b2Vec2& GetVelocity(int i) const { return fVelocity[i]; }
		void SetVelocity(int i, const b2Vec2& v) { fVelocity[i] = v; }
		uint32_t GetFlags(int i) const { return fFlags[i] & ~kNotifyDestruction; }
		const uint8_t* GetColor(int i) const { return &fColor[4 * i]; }
		int GetGroup(int i) const { return fGroup[i]; }
		void* GetUserData(int i) const { return fUserData[i]; }
		// Seconds left; 0 for ever.
		float GetLifetime(int i) const { return fLifetime[i]; }
		// Groups still alive; a group with no particle ends at the next step
		// unless it can be empty.
		int GetGroupCount() const;
		// 0 for a group that is gone.
		uint32_t GetGroupFlags(int group) const;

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
		// Internal: the destruction listener hears of this zombie.
		enum
		{
			kNotifyDestruction = 0x80000000u
		};

		struct Group
		{
				uint32_t flags;
				int count;
				bool alive;
				// Rigid groups: where the members' local positions are now.
				b2Transform xf;
		};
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
		// Calls fn(index) for every particle hashed in a cell the box touches.
		template <typename F>
		void ForEachInBox(const b2Vec2& boxLower, const b2Vec2& boxUpper, F fn) const;
		void FilterPairs();
		void ReportParticleContacts(MContactListener* listener);
		void MakeReactiveBonds();
		void ComputeDepths();
		void SolveStaticPressure();
		void ApplyPairForces(float dt);
		// The parts of ApplyPairForces: where each tensile particle's surface
		// faces, and the colour a mixing pair shares.
		std::vector<b2Vec2> SurfaceTension() const;
		void MixColors(const Pair& p);
		void ApplySprings(float dt);
		void SolveBarriers(float dt);
		void FitRigidGroups(std::vector<b2Transform>& out) const;
		void SolveRigidGroups(float dt);
		bool HasGroupsFlagged(uint32_t flags) const;
		void EndEmptyGroups();
		bool InRigidGroup(int i) const;
		void Join(int i, int group);
		void CollideWithFixtures(float dt, std::vector<FixtureContact>& touching);
		// The parts of CollideWithFixtures: the box around every particle
		// (and the fastest move), the fixtures in it, then every particle
		// within reach collided, or in the strict check all but the seams.
		struct FixtureCandidate;
		b2AABB ParticleBounds(float dt, float& maxMove) const;
		std::vector<b2Fixture*> FixturesNear(const b2AABB& box) const;
		void CollideAll(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach, std::vector<FixtureContact>& touching);
		std::vector<FixtureCandidate> TouchingCandidates(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach) const;
		void CollideSkippingSeams(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach, std::vector<FixtureContact>& touching);
		void Collide(b2Fixture* fixture, int child, int index, std::vector<FixtureContact>& touching);
		void ReportContacts(std::vector<FixtureContact>& touching, MContactListener* listener);
		void Age(float dt);
		// Compacts the arrays over the zombies; ended contacts go to listener.
		void RemoveDestroyed(MContactListener* listener);
		// The parts of RemoveDestroyed: the survivors of the first n moved
		// down over the dead (their new indices, -1 for the dead), then the
		// springs and contacts renumbered, the dead ones' contacts ended.
		std::vector<int> CompactParticles(int n);
		void RemapLinks(const std::vector<int>& remap, MContactListener* listener);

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
		// Rigid members: position in the group's frame. Solid members: how
		// far inside their group they are (metres).
		std::vector<b2Vec2> fLocal;
		std::vector<float> fDepth;
		std::vector<float> fStaticPressure;
		std::vector<float> fWeight;
		// Every flag some particle has, as of the last step.
		uint32_t fAllFlags;
		std::vector<Group> fGroups;
		// The spatial hash: particle indices sorted by cell.
		std::vector<uint64_t> fKeys;
		std::vector<int> fOrder;
		// The box around the hashed particles.
		b2Vec2 fLowest;
		b2Vec2 fHighest;
		std::vector<Pair> fPairs;
		std::vector<Spring> fSprings;
		// The fixture contacts of the last step, sorted by fixture and index.
		std::vector<FixtureContact> fTouches;
		// The particle pairs of the last step that listen, a < b, sorted.
		std::vector<std::pair<int, int>> fParticleTouches;
		bool (*fFixtureFilter)(const b2Fixture&);
		MContactFilter* fContactFilter;
		MDestructionListener* fDestructionListener;
};

} // namespace Kav

#endif
