/*
 * Simulates a fluid of equal round particles held in parallel arrays, where one index names the
 * same particle in each. Every step removes marked particles, applies gravity and forces, sorts
 * the particles into a grid, and lists overlapping pairs with a weight and a normal. Pressure,
 * springs and barriers then change velocities only; afterwards positions move, fixtures push
 * particles out, and rigid groups are fitted back into shape. Contacts are compared with those of
 * the last step, so only beginnings and ends are told. Indices change whenever destroyed particles
 * are removed, and stored links are renumbered with them.
 */
#include "Kav_ParticleSolver.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <math.h>

namespace Kav
{

// Spacing of new particles as a share of the diameter. Neighbours at this distance have a weight
// of 1 - 0.75 = 0.25.
static const float kStride = 0.75f;
// Weights below this are neighbours that barely touch: no powder push.
static const float kMinWeight = 1.0f - kStride;
// Crowding above this many neighbours adds no more pressure.
static const float kMaxWeight = 5.0f;
// Makes negative cell numbers positive, so that keys sort in the order of the cells. Cells must
// lie within 2^30 of the origin.
static const int kCellBias = 1 << 30;
// Particles of a solid group whose neighbours in the group weigh less than
// this are on its surface.
static const float kSurfaceWeight = 0.8f;
// Bounds the relaxation of depths; a group this many particles across is
// deeper than any game makes.
static const int kMaxDepthIterations = 256;
// Static pressure pushes at most this share of the critical speed.
static const float kMaxStaticPush = 0.25f;

// The world is kept by reference and must outlive the solver. Group numbers start at 1 because 0
// means no group.
ParticleSolver::ParticleSolver(b2World& world, const Def& def) :
	fWorld(world),
	fDef(def),
	fPaused(false),
	fNextGroup(1),
	fAllFlags(0),
	fFixtureFilter(nullptr),
	fContactFilter(nullptr),
	fDestructionListener(nullptr)
{
	fLowest.SetZero();
	fHighest.SetZero();
}

void
ParticleSolver::SetRadius(float metres)
{
	fDef.radius = metres;
}

// A particle stands for a square one stride wide: radius 0.1 and density 1 give a side of 0.15 and
// a mass of 0.0225.
float
ParticleSolver::GetParticleMass() const
{
	float stride = kStride * 2.0f * fDef.radius;
	return stride * stride * fDef.density;
}

// Returns the new index, or -1 when a positive maxCount is reached. Particles marked for
// destruction still count until they are removed. Every per-particle array must grow here by one
// entry (four for colours).
int
ParticleSolver::CreateParticle(const ParticleDef& def)
{
	if (fDef.maxCount > 0 && GetCount() >= fDef.maxCount)
	{
		return -1;
	}
	fPosition.push_back(def.position);
	fVelocity.push_back(def.velocity);
	fForce.push_back(b2Vec2(0.0f, 0.0f));
	fFlags.push_back(def.flags);
	fColor.insert(fColor.end(), def.color, def.color + 4);
	// Lifetimes end on whole multiples of the granularity.
	float lifetime = def.lifetime > 0.0f ? def.lifetime : 0.0f;
	float granularity = fDef.lifetimeGranularity;
	if (lifetime > 0.0f && granularity > 0.0f)
	{
		// A lifetime of 1.05 with a granularity of 0.5 becomes 1.5. Zero stays zero and means that
		// the particle does not age.
		lifetime = ceilf(lifetime / granularity) * granularity;
	}
	fLifetime.push_back(lifetime);
	fGroup.push_back(0);
	fUserData.push_back(def.userData);
	fLocal.push_back(b2Vec2(0.0f, 0.0f));
	fDepth.push_back(0.0f);
	int i = GetCount() - 1;
	// An unknown or ended group is ignored: the particle is made without one.
	if (def.group > 0 && def.group <= (int)fGroups.size() && fGroups[def.group - 1].alive)
	{
		Join(i, def.group);
	}
	return i;
}

// Expects a particle that is in no group yet, since no old group's count is lowered. The local
// position is taken in the group's present frame.
void
ParticleSolver::Join(int i, int group)
{
	Group& g = fGroups[group - 1];
	fGroup[i] = group;
	g.count++;
	fLocal[i] = b2MulT(g.xf, fPosition[i]);
	if (g.flags & kSolidGroup)
	{
		g.flags |= kNeedsUpdateDepthGroup;
	}
}

// Ended groups keep their records, so the size of the list would count too many.
int
ParticleSolver::GetGroupCount() const
{
	int count = 0;
	for (const Group& g : fGroups)
	{
		count += g.alive ? 1 : 0;
	}
	return count;
}

uint32_t
ParticleSolver::GetGroupFlags(int group) const
{
	if (group <= 0 || group > (int)fGroups.size() || !fGroups[group - 1].alive)
	{
		return 0;
	}
	return fGroups[group - 1].flags & ~kInternalGroupMask;
}

bool
ParticleSolver::InRigidGroup(int i) const
{
	return fGroup[i] > 0 && (fGroups[fGroup[i] - 1].flags & kRigidGroup);
}

// The number handed out matches the record's place plus one, as both grow together and records are
// not removed. Members are appended, so they fill the range from first to the end, which the later
// passes rely on.
int
ParticleSolver::CreateGroup(const GroupDef& def)
{
	int group = fNextGroup++;
	Group record;
	// Internal flags cannot be set from outside; Join raises the depth flag itself when a solid
	// group gains a member.
	record.flags = def.groupFlags & ~kInternalGroupMask;
	record.count = 0;
	record.alive = true;
	record.xf.SetIdentity();
	fGroups.push_back(record);
	int first = GetCount();
	b2Transform xf(def.position, b2Rot(def.angle));
	float stride = def.stride > 0.0f ? def.stride : kStride * 2.0f * fDef.radius;
	for (int s = 0; s < def.shapeCount; s++)
	{
		const b2Shape& shape = *def.shapes[s];
		for (int child = 0; child < shape.GetChildCount(); child++)
		{
			b2AABB box;
			shape.ComputeAABB(&box, xf, child);
			// A grid fixed in world space, so that groups side by side line up.
			for (float y = floorf(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
			{
				// The start is rounded down onto the grid: with a stride of 0.15, a lower bound of
				// 0.2 starts at 0.15. TestPoint then drops points outside the shape.
				for (float x = floorf(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride)
				{
					b2Vec2 p(x, y);
					// Edges and chains contain no points, so they add no particles.
					if (!shape.TestPoint(xf, p))
					{
						continue;
					}
					ParticleDef pd;
					pd.flags = def.flags;
					pd.position = p;
					// Each member gets the speed a turning body has at that point.
					pd.velocity = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
					std::copy(def.color, def.color + 4, pd.color);
					pd.lifetime = def.lifetime;
					pd.userData = def.userData;
					int i = CreateParticle(pd);
					// Leaves only this row; the rows that follow fail on their first particle in
					// the same way.
					if (i < 0)
					{
						break;
					}
					Join(i, group);
				}
			}
		}
	}

	// A rigid group's frame starts at its members' centre, unrotated.
	if (GetCount() > first)
	{
		b2Vec2 centre(0.0f, 0.0f);
		for (int i = first; i < GetCount(); i++)
		{
			centre += fPosition[i];
		}
		centre *= 1.0f / (float)(GetCount() - first);
		fGroups[group - 1].xf.Set(centre, 0.0f);
		for (int i = first; i < GetCount(); i++)
		{
			// Replaces the positions Join took against the identity frame.
			fLocal[i] = fPosition[i] - centre;
		}
	}

	// Springs and elastic members keep the distances they were made with.
	if (def.flags & (kSpring | kElastic))
	{
		// Grid neighbours 1.5 radii apart are linked, while diagonal ones at about 2.12 radii lie
		// beyond the diameter and are not. When both flags are set the elastic strength is used.
		float d = 2.0f * fDef.radius;
		float strength = (def.flags & kElastic) ? fDef.elasticStrength : fDef.springStrength;
		strength *= def.strength;
		for (int a = first; a < GetCount(); a++)
		{
			for (int b = a + 1; b < GetCount(); b++)
			{
				float dist = b2Distance(fPosition[a], fPosition[b]);
				if (dist < d)
				{
					fSprings.push_back(Spring{ a, b, dist, strength });
				}
			}
		}
	}
	return group;
}

// Only marks the particle: indices hold until the next removal. The notify flag lets the
// destruction listener hear of it.
void
ParticleSolver::DestroyParticle(int index, bool callDestructionListener)
{
	if (index >= 0 && index < GetCount())
	{
		fFlags[index] |= kZombie | (callDestructionListener ? kNotifyDestruction : 0u);
	}
}

// Removes at once, so indices held by the caller may be out of date afterwards. It ends contacts
// without telling a contact listener, and does not count particles that were already marked.
int
ParticleSolver::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf)
{
	int count = 0;
	for (int i = 0; i < GetCount(); i++)
	{
		if (!(fFlags[i] & kZombie) && shape.TestPoint(xf, fPosition[i]))
		{
			fFlags[i] |= kZombie;
			count++;
		}
	}
	RemoveDestroyed(nullptr);
	return count;
}

// Forces add up until the next step that runs, which uses and clears them.
void
ParticleSolver::ApplyForce(int index, const b2Vec2& force)
{
	if (index >= 0 && index < GetCount())
	{
		fForce[index] += force;
	}
}

// The range includes first but not last, and is clamped to the particles there are. With a mass of
// 0.02, ten particles and an impulse of 1, each gains a speed of 5.
void
ParticleSolver::ApplyLinearImpulse(int first, int last, const b2Vec2& impulse)
{
	float mass = GetParticleMass();
	if (mass <= 0.0f)
	{
		return;
	}
	first = std::max(first, 0);
	last = std::min(last, GetCount());
	int n = last - first;
	if (n <= 0)
	{
		return;
	}
	// The impulse is shared by the range as one body.
	b2Vec2 dv = (1.0f / (mass * (float)n)) * impulse;
	for (int i = first; i < last; i++)
	{
		fVelocity[i] += dv;
	}
}

// Tests particles in index order, not by distance. The callback's return value shortens the ray:
// returning t keeps only nearer hits, 1 keeps the present limit, and 0 or less ends the cast. A
// segment without length hits nothing.
void
ParticleSolver::RayCast(MRayCastCallback& callback, const b2Vec2& p1, const b2Vec2& p2) const
{
	b2Vec2 d = p2 - p1;
	float dd = b2Dot(d, d);
	if (dd <= 0.0f)
	{
		return;
	}
	float r = fDef.radius;
	float limit = 1.0f;
	for (int i = 0; i < GetCount(); i++)
	{
		b2Vec2 s = p1 - fPosition[i];
		float b = b2Dot(s, d);
		float c = b2Dot(s, s) - r * r;
		float disc = b * b - dd * c;
		if (disc < 0.0f)
		{
			continue;
		}
		// The nearer root of the circle equation, with b as half the linear term. From (0,0) to
		// (10,0) past a particle at (5,0) of radius 1: dd = 100, b = -50, c = 24, so t = 0.4 and
		// the hit is at x = 4. A ray that starts inside a particle gets a negative t and skips it.
		float t = (-b - sqrtf(disc)) / dd;
		if (t < 0.0f || t > limit)
		{
			continue;
		}
		b2Vec2 point = p1 + t * d;
		b2Vec2 normal = point - fPosition[i];
		normal.Normalize();
		float f = callback.ReportParticle(i, point, normal, t);
		limit = std::min(limit, f);
		if (limit <= 0.0f)
		{
			return;
		}
	}
}

// Tests centres, borders included, and appends to out without clearing it. It reads positions
// directly, so it does not depend on the grid of the last step.
void
ParticleSolver::QueryAABB(const b2Vec2& lower, const b2Vec2& upper, std::vector<int>& out) const
{
	for (int i = 0; i < GetCount(); i++)
	{
		const b2Vec2& p = fPosition[i];
		if (p.x >= lower.x && p.x <= upper.x && p.y >= lower.y && p.y <= upper.y)
		{
			out.push_back(i);
		}
	}
}

// The contact is dropped without an end event, because its fixture is about to be freed.
void
ParticleSolver::ForgetFixture(const b2Fixture* fixture)
{
	fTouches.erase(std::remove_if(fTouches.begin(), fTouches.end(),
					   [fixture](const FixtureContact& c)
					   { return c.fixture == fixture; }),
		fTouches.end());
}

// ----------------------------------------------------------------------------

uint64_t
ParticleSolver::CellKey(int x, int y) const
{
	// Row in the high half and column in the low half: sorted keys run along a row, so
	// neighbouring columns of one row form one unbroken span.
	return ((uint64_t)(uint32_t)(y + kCellBias) << 32) | (uint32_t)(x + kCellBias);
}

// Cells are one diameter wide, so overlapping particles lie in the same cell or in adjoining ones.
// fKeys and fOrder stay parallel, and particles in one cell are ordered by index.
void
ParticleSolver::BuildHash()
{
	int n = GetCount();
	float inv = 1.0f / (2.0f * fDef.radius);
	std::vector<std::pair<uint64_t, int>> cells((size_t)n);
	fLowest = fHighest = n > 0 ? fPosition[0] : b2Vec2(0.0f, 0.0f);
	for (int i = 0; i < n; i++)
	{
		cells[i].first = CellKey((int)floorf(fPosition[i].x * inv), (int)floorf(fPosition[i].y * inv));
		cells[i].second = i;
		fLowest = b2Min(fLowest, fPosition[i]);
		fHighest = b2Max(fHighest, fPosition[i]);
	}
	std::sort(cells.begin(), cells.end());
	fKeys.resize((size_t)n);
	fOrder.resize((size_t)n);
	for (int i = 0; i < n; i++)
	{
		fKeys[i] = cells[i].first;
		fOrder[i] = cells[i].second;
	}
}

// Each particle looks only at later ones in its row and at the row after it, so each pair is found
// once. It needs the fresh grid from BuildHash.
void
ParticleSolver::FindPairs()
{
	fPairs.clear();
	int n = GetCount();
	float d = 2.0f * fDef.radius;
	float d2 = d * d;
	auto visit = [&](int a, size_t from, size_t to)
	{
		for (size_t k = from; k < to; k++)
		{
			int b = fOrder[k];
			b2Vec2 delta = fPosition[b] - fPosition[a];
			float dist2 = b2Dot(delta, delta);
			if (dist2 >= d2)
			{
				continue;
			}
			float dist = sqrtf(dist2);
			// Two particles at the same spot have no direction between them; a fixed one still
			// lets pressure part them.
			b2Vec2 normal = dist > b2_epsilon ? (1.0f / dist) * delta : b2Vec2(0.0f, 1.0f);
			// The weight runs from 1 at the same spot to 0 at one diameter, and the normal points
			// from a to b. At 1.5 radii apart the weight is 0.25.
			fPairs.push_back(Pair{ a, b, 1.0f - dist / d, normal });
		}
	};
	for (int k = 0; k < n; k++)
	{
		int a = fOrder[k];
		uint64_t key = fKeys[k];
		int x = (int)(uint32_t)(key & 0xffffffffu) - kCellBias;
		int y = (int)(uint32_t)(key >> 32) - kCellBias;
		// The rest of this cell and the next one on the row.
		size_t end = std::upper_bound(fKeys.begin() + k, fKeys.end(), CellKey(x + 1, y)) - fKeys.begin();
		// Starting after k leaves out the particle itself and the pairs already found from earlier
		// ones.
		visit(a, (size_t)k + 1, end);
		// Three cells of the next row.
		size_t from = std::lower_bound(fKeys.begin() + end, fKeys.end(), CellKey(x - 1, y + 1)) - fKeys.begin();
		size_t to = std::upper_bound(fKeys.begin() + from, fKeys.end(), CellKey(x + 1, y + 1)) - fKeys.begin();
		visit(a, from, to);
	}
}

// Calls fn for particles in the cells the box touches, so some may lie outside the box and callers
// must test for themselves. It finds particles where they were at the last BuildHash.
template <typename F>
void
ParticleSolver::ForEachInBox(const b2Vec2& boxLower, const b2Vec2& boxUpper, F fn) const
{
	// Only the rows and columns that hold particles: a box stretched by a
	// fast particle may be huge.
	b2Vec2 lower = b2Max(boxLower, fLowest);
	b2Vec2 upper = b2Min(boxUpper, fHighest);
	// Written as a negated test so that a box with NaN bounds is refused as well.
	if (fKeys.empty() || !(lower.x <= upper.x && lower.y <= upper.y))
	{
		return;
	}
	float inv = 1.0f / (2.0f * fDef.radius);
	int x0 = (int)floorf(lower.x * inv);
	int x1 = (int)floorf(upper.x * inv);
	int y0 = (int)floorf(lower.y * inv);
	int y1 = (int)floorf(upper.y * inv);
	for (int y = y0; y <= y1; y++)
	{
		auto from = std::lower_bound(fKeys.begin(), fKeys.end(), CellKey(x0, y));
		auto to = std::upper_bound(from, fKeys.end(), CellKey(x1, y));
		for (auto k = from; k != to; ++k)
		{
			fn(fOrder[k - fKeys.begin()]);
		}
	}
}

// Runs before weights, bonds and contact reports, so a refused pair has no part in any of them.
// The filter is asked only when one of the two particles carries the flag.
void
ParticleSolver::FilterPairs()
{
	if (!fContactFilter)
	{
		return;
	}
	fPairs.erase(std::remove_if(fPairs.begin(), fPairs.end(), [this](const Pair& p)
					 { return ((fFlags[p.a] | fFlags[p.b]) & kParticleContactFilter) && !fContactFilter->ShouldCollide(p.a, p.b); }),
		fPairs.end());
}

// Finds what began and ended by walking two sorted lists side by side. If the last step had (1,2)
// and (3,4) and this one has (1,2) and (2,5), then (1,2) is passed over, (2,5) begins and (3,4)
// ends.
void
ParticleSolver::ReportParticleContacts(MContactListener* listener)
{
	std::vector<ParticleContact> touching;
	for (const Pair& p : fPairs)
	{
		if ((fFlags[p.a] | fFlags[p.b]) & kParticleContactListener)
		{
			// The lower index goes first, so that the same two particles match between steps; the
			// normal turns round with them.
			touching.push_back(p.a < p.b ? ParticleContact{ p.a, p.b, p.weight, p.normal } : ParticleContact{ p.b, p.a, p.weight, -p.normal });
		}
	}
	std::sort(touching.begin(), touching.end(), [](const ParticleContact& x, const ParticleContact& y)
		{ return x.a < y.a || (x.a == y.a && x.b < y.b); });
	std::vector<std::pair<int, int>> now;
	now.reserve(touching.size());
	for (const ParticleContact& c : touching)
	{
		now.push_back(std::make_pair(c.a, c.b));
	}
	if (listener)
	{
		size_t i = 0, j = 0;
		while (i < now.size() || j < fParticleTouches.size())
		{
			if (j == fParticleTouches.size() || (i < now.size() && now[i] < fParticleTouches[j]))
			{
				listener->BeginContact(touching[i++]);
			}
			else if (i == now.size() || fParticleTouches[j] < now[i])
			{
				listener->EndContact(fParticleTouches[j].first, fParticleTouches[j].second);
				j++;
			}
			else
			{
				i++;
				j++;
			}
		}
	}
	// Kept even without a listener, so that the next comparison starts from the right state.
	fParticleTouches.swap(now);
}

void
ParticleSolver::MakeReactiveBonds()
{
	float d = 2.0f * fDef.radius;
	for (const Pair& p : fPairs)
	{
		uint32_t f = fFlags[p.a] | fFlags[p.b];
		// Members of one group were bonded when the group was made.
		bool sameGroup = fGroup[p.a] > 0 && fGroup[p.a] == fGroup[p.b];
		// One particle may bring the reactive flag and the other the spring flag.
		if ((f & kReactive) && (f & (kSpring | kElastic)) && !sameGroup)
		{
			float strength = (f & kElastic) ? fDef.elasticStrength : fDef.springStrength;
			// The rest length is the present distance, worked back from the weight: 0.25 means
			// three quarters of a diameter.
			fSprings.push_back(Spring{ p.a, p.b, (1.0f - p.weight) * d, strength });
		}
	}
	// Bonds form in one step only; otherwise every further step would add them again.
	for (uint32_t& flags : fFlags)
	{
		flags &= ~(uint32_t)kReactive;
	}
}

// Works only for groups whose membership changed, and needs this step's pairs. Depth is a distance
// in metres.
void
ParticleSolver::ComputeDepths()
{
	bool any = false;
	for (const Group& g : fGroups)
	{
		any = any || (g.alive && (g.flags & kNeedsUpdateDepthGroup));
	}
	if (!any)
	{
		return;
	}
	// Surface members are 0 deep, the others as far as the shortest way
	// through the group to the surface.
	int n = GetCount();
	float d = 2.0f * fDef.radius;
	auto updating = [this](int i)
	{ return fGroup[i] > 0 && (fGroups[fGroup[i] - 1].flags & kNeedsUpdateDepthGroup); };
	std::vector<float> inGroup((size_t)n, 0.0f);
	for (const Pair& p : fPairs)
	{
		if (fGroup[p.a] == fGroup[p.b] && updating(p.a))
		{
			inGroup[p.a] += p.weight;
			inGroup[p.b] += p.weight;
		}
	}
	for (int i = 0; i < n; i++)
	{
		if (updating(i))
		{
			// On the creation grid an inner member has four neighbours of weight 0.25, in all 1.0,
			// and counts as deep. One on a straight edge has three, in all 0.75, and is on the
			// surface.
			fDepth[i] = inGroup[i] < kSurfaceWeight ? 0.0f : b2_maxFloat;
		}
	}
	bool changed = true;
	// Each pass carries shorter ways on through the pairs and stops as soon as nothing changes.
	// Adding a distance to the largest float leaves it the same, so members not reached yet pass
	// nothing on.
	for (int t = 0; t < kMaxDepthIterations && changed; t++)
	{
		changed = false;
		for (const Pair& p : fPairs)
		{
			if (fGroup[p.a] != fGroup[p.b] || !updating(p.a))
			{
				continue;
			}
			float dist = (1.0f - p.weight) * d;
			if (fDepth[p.b] + dist < fDepth[p.a])
			{
				fDepth[p.a] = fDepth[p.b] + dist;
				changed = true;
			}
			if (fDepth[p.a] + dist < fDepth[p.b])
			{
				fDepth[p.b] = fDepth[p.a] + dist;
				changed = true;
			}
		}
	}
	for (int i = 0; i < n; i++)
	{
		// With no way to the surface there is no depth to speak of; leaving the largest float
		// would give an enormous push.
		if (updating(i) && fDepth[i] == b2_maxFloat)
		{
			fDepth[i] = 0.0f;
		}
	}
	for (Group& g : fGroups)
	{
		g.flags &= ~(uint32_t)kNeedsUpdateDepthGroup;
	}
}

void
ParticleSolver::SolveStaticPressure()
{
	// Relaxed towards the pressure that carries the particles resting above:
	// each takes its neighbours' and adds its own crowding.
	int n = GetCount();
	// Its push stays under a quarter of the critical speed.
	float most = fDef.staticPressureStrength > 0.0f ? kMaxStaticPush / fDef.staticPressureStrength : 0.0f;
	fStaticPressure.assign((size_t)n, 0.0f);
	std::vector<float> sum((size_t)n);
	for (int t = 0; t < fDef.staticPressureIterations; t++)
	{
		std::fill(sum.begin(), sum.end(), 0.0f);
		for (const Pair& p : fPairs)
		{
			if (fFlags[p.a] & fFlags[p.b] & kStaticPressure)
			{
				// Sums use the pressures of the previous pass, so the order of the pairs does not
				// matter within a pass.
				sum[p.a] += p.weight * fStaticPressure[p.b];
				sum[p.b] += p.weight * fStaticPressure[p.a];
			}
		}
		for (int i = 0; i < n; i++)
		{
			if (fFlags[i] & kStaticPressure)
			{
				// With no pressure around, a weight of 1.5 and a relaxation of 0.2, this gives 0.5
				// / 1.7, about 0.29. A weight below 1 comes out negative and is clamped to 0.
				float h = (sum[i] + fWeight[i] - 1.0f) / (fWeight[i] + fDef.staticPressureRelaxation);
				fStaticPressure[i] = b2Clamp(h, 0.0f, most);
			}
		}
	}
}

// Adds up one velocity change per pair along its normal and shares it between the two. Velocities
// change at once, so later pairs see the results of earlier ones. Weights, depths and static
// pressure must be ready before the call.
void
ParticleSolver::ApplyPairForces(float dt)
{
	float d = 2.0f * fDef.radius;
	// The speed that crosses one diameter in one step: radius 0.1 at 60 steps per second gives 12
	// m/s.
	float critical = d / dt;
	bool tensile = (fAllFlags & kTensile) != 0;
	std::vector<b2Vec2> tension;
	if (tensile)
	{
		tension = SurfaceTension();
	}
	bool staticPressure = (fAllFlags & kStaticPressure) != 0;
	// Pressure pushes crowded particles apart; walls take no share.
	float pressure = fDef.pressureStrength * critical;
	float staticStrength = fDef.staticPressureStrength * critical;
	float ejection = fDef.ejectionStrength / dt;
	bool rigid = HasGroupsFlagged(kRigidGroup);
	bool solid = HasGroupsFlagged(kSolidGroup);
	for (const Pair& p : fPairs)
	{
		uint32_t fa = fFlags[p.a];
		uint32_t fb = fFlags[p.b];
		int ga = fGroup[p.a];
		int gb = fGroup[p.b];
		// A rigid group's own members push nothing: its shape is kept whole.
		if (rigid && ga == gb && ga > 0 && (fGroups[ga - 1].flags & kRigidGroup))
		{
			continue;
		}
		float ia = (fa & kWall) ? 0.0f : 1.0f;
		float ib = (fb & kWall) ? 0.0f : 1.0f;
		// Two walls do not move each other; skipping them also keeps the shares below from
		// dividing by zero.
		if (ia + ib == 0.0f)
		{
			continue;
		}
		// Two free particles take half each; beside a wall the free one takes all.
		float sa = ia / (ia + ib);
		float sb = ib / (ia + ib);
		b2Vec2& va = fVelocity[p.a];
		b2Vec2& vb = fVelocity[p.b];
		float w = p.weight;
		const b2Vec2& nrm = p.normal;

		// Only weight above 1 counts, and at most 4 for each particle. Weights of 1.5 and 7 give
		// 0.5 + 4 = 4.5.
		float h = std::max(0.0f, std::min(fWeight[p.a], kMaxWeight) - 1.0f) + std::max(0.0f, std::min(fWeight[p.b], kMaxWeight) - 1.0f);
		b2Vec2 dv = (pressure * w * h) * nrm;
		if (staticPressure)
		{
			dv += (staticStrength * w * (fStaticPressure[p.a] + fStaticPressure[p.b])) * nrm;
		}

		// Damping takes out the closing speed.
		float vn = b2Dot(vb - va, nrm);
		if (vn < 0.0f)
		{
			// The share grows with the closing speed up to one half, but is at least the set
			// strength times the weight. Closing at 3 with a critical speed of 12 gives 0.25.
			float damping = std::max(fDef.dampingStrength * w, std::min(-vn / critical, 0.5f));
			// vn is negative here, so the change points along the normal and parts the two.
			dv += (-damping * vn) * nrm;
		}
		// Viscous: neighbours share their velocity.
		if ((fa | fb) & kViscous)
		{
			dv -= (fDef.viscousStrength * w) * (vb - va);
		}
		// Powder: a hard push as soon as particles overlap, no cohesion.
		if (((fa | fb) & kPowder) && w > kMinWeight)
		{
			// At the creation spacing the weight equals kMinWeight, so powder at rest on the grid
			// is not pushed.
			dv += (fDef.powderStrength * critical * (w - kMinWeight)) * nrm;
		}
		// Tensile: sparse neighbours draw together, crowded ones part, and
		// the surface pulls along its normal.
		if (tensile && ((fa | fb) & kTensile))
		{
			// Two weights of 1 are neutral. Below that the sum is negative, and the change turns
			// into a pull.
			float crowd = fWeight[p.a] + fWeight[p.b] - 2.0f;
			float fn = fDef.surfaceTensionPressureStrength * crowd + fDef.surfaceTensionNormalStrength * b2Dot(tension[p.b] - tension[p.a], nrm);
			dv += (critical * w * fn * 0.5f) * nrm;
		}
		// Repulsive: particles of different groups keep apart.
		if (((fa | fb) & kRepulsive) && ga != gb)
		{
			dv += (fDef.repulsiveStrength * critical * w * 0.25f) * nrm;
		}
		// Solid: others are pushed out as hard as they are deep in the group;
		// each side takes the whole push.
		float depth = solid ? fDepth[p.a] + fDepth[p.b] : 0.0f;
		if (depth > 0.0f && ga != gb)
		{
			// The 2 cancels the half shares: 0.5 times 2 gives each free side the full amount.
			// Surface members have a depth of 0 and add nothing.
			dv += (2.0f * ejection * depth * w) * nrm;
		}
		// The normal points from a to b, so a is pushed back and b forward.
		va -= sa * dv;
		vb += sb * dv;

		// Colour mixing: both must take part; the colours move together.
		if ((fa & fb) & kColorMixing)
		{
			MixColors(p);
		}
	}
}

// Where each particle's surface faces: its lopsided neighbours.
std::vector<b2Vec2>
ParticleSolver::SurfaceTension() const
{
	std::vector<b2Vec2> tension(fWeight.size(), b2Vec2(0.0f, 0.0f));
	for (const Pair& p : fPairs)
	{
		if ((fFlags[p.a] | fFlags[p.b]) & kTensile)
		{
			// The factor is 0 for particles at the same spot or a diameter apart, and greatest,
			// 0.25, at a weight of 0.5. Evenly spread neighbours cancel out.
			b2Vec2 wn = ((1.0f - p.weight) * p.weight) * p.normal;
			tension[p.a] -= wn;
			tension[p.b] += wn;
		}
	}
	return tension;
}

// One takes exactly what the other gives, so their sum holds. With a strength of 0.5, k is 0.25,
// and 200 and 100 become 175 and 125. Small differences are cut to 0 and stay: a gap of 3 gives
// 0.75.
void
ParticleSolver::MixColors(const Pair& p)
{
	float k = fDef.colorMixingStrength * 0.5f;
	for (int c = 0; c < 4; c++)
	{
		uint8_t& ca = fColor[4 * p.a + c];
		uint8_t& cb = fColor[4 * p.b + c];
		int delta = (int)(k * (float)((int)cb - (int)ca));
		ca = (uint8_t)((int)ca + delta);
		cb = (uint8_t)((int)cb - delta);
	}
}

// Corrects the distance the two will have at the end of the step. With a strength of 1, a rest
// length of 1 and a distance of 1.2, each end moves 0.1 inwards, which closes the gap in one step.
void
ParticleSolver::ApplySprings(float dt)
{
	float inv = 1.0f / dt;
	for (const Spring& s : fSprings)
	{
		b2Vec2 pa = fPosition[s.a] + dt * fVelocity[s.a];
		b2Vec2 pb = fPosition[s.b] + dt * fVelocity[s.b];
		b2Vec2 delta = pb - pa;
		float dist = delta.Length();
		if (dist < b2_epsilon)
		{
			continue;
		}
		b2Vec2 f = (s.strength * inv * 0.5f * (s.rest - dist) / dist) * delta;
		// A wall end stays put, and the free end still takes only its own half.
		if (!(fFlags[s.a] & kWall))
		{
			fVelocity[s.a] -= f;
		}
		if (!(fFlags[s.b] & kWall))
		{
			fVelocity[s.b] += f;
		}
	}
}

// The signed distance from p to the shape's surface and the outward normal;
// corner says the nearest point is a vertex, not inside a face.
static bool
Distance(const b2Shape& shape, int child, const b2Transform& xf, const b2Vec2& p, float& dist, b2Vec2& normal, bool& corner)
{
	corner = false;
	// Nearest point on the segment a-b. t is the place along it, clamped to the ends; a segment
	// without length counts as a corner.
	auto segment = [&corner](const b2Vec2& a, const b2Vec2& b, const b2Vec2& q, float& d, b2Vec2& n)
	{
		b2Vec2 e = b - a;
		float ee = b2Dot(e, e);
		float t = ee > 0.0f ? b2Clamp(b2Dot(q - a, e) / ee, 0.0f, 1.0f) : 0.0f;
		corner = t <= 0.0f || t >= 1.0f;
		b2Vec2 delta = q - (a + t * e);
		d = delta.Length();
		if (d > b2_epsilon)
		{
			n = (1.0f / d) * delta;
		}
		else
		{
			// On the line itself there is no direction away from it, so a perpendicular of the
			// segment is used.
			n = b2Vec2(-e.y, e.x);
			n.Normalize();
		}
	};

	switch (shape.GetType())
	{
		case b2Shape::e_circle:
		{
			const b2CircleShape& circle = static_cast<const b2CircleShape&>(shape);
			b2Vec2 c = b2Mul(xf, circle.m_p);
			b2Vec2 delta = p - c;
			float len = delta.Length();
			// Negative inside the circle.
			dist = len - circle.m_radius;
			normal = len > b2_epsilon ? (1.0f / len) * delta : b2Vec2(0.0f, -1.0f);
			return true;
		}
		case b2Shape::e_polygon:
		{
			const b2PolygonShape& poly = static_cast<const b2PolygonShape&>(shape);
			b2Vec2 q = b2MulT(xf, p);
			float best = -b2_maxFloat;
			int face = 0;
			for (int i = 0; i < poly.m_count; i++)
			{
				// The largest of these separations decides: at or below 0 the point is inside, and
				// that face is the nearest way out.
				float s = b2Dot(poly.m_normals[i], q - poly.m_vertices[i]);
				if (s > best)
				{
					best = s;
					face = i;
				}
			}
			b2Vec2 n(0.0f, 0.0f);
			if (best <= 0.0f)
			{
				dist = best;
				n = poly.m_normals[face];
			}
			else
			{
				// Outside, face separations are too short near a corner. For a corner at (1,1) and
				// a point at (4,5) they are 3 and 4, but the distance is 5. So each edge is
				// measured.
				dist = b2_maxFloat;
				bool nearestCorner = false;
				for (int i = 0; i < poly.m_count; i++)
				{
					float d;
					b2Vec2 en;
					segment(poly.m_vertices[i], poly.m_vertices[(i + 1) % poly.m_count], q, d, en);
					if (d < dist)
					{
						dist = d;
						n = en;
						// segment overwrites corner on each call, so the value of the nearest edge
						// is kept aside.
						nearestCorner = corner;
					}
				}
				corner = nearestCorner;
			}
			dist -= poly.m_radius;
			normal = b2Mul(xf.q, n);
			return true;
		}
		case b2Shape::e_edge:
		case b2Shape::e_chain:
		{
			// A chain child is measured like a lone edge. The normal points to whichever side the
			// particle is on, so it is pushed off both sides.
			b2EdgeShape edge;
			if (shape.GetType() == b2Shape::e_chain)
			{
				static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, child);
			}
			else
			{
				edge = static_cast<const b2EdgeShape&>(shape);
			}
			b2Vec2 q = b2MulT(xf, p);
			b2Vec2 n;
			segment(edge.m_vertex1, edge.m_vertex2, q, dist, n);
			dist -= edge.m_radius;
			normal = b2Mul(xf.q, n);
			return true;
		}
		default:
			return false;
	}
}

// Measures again from the present position, since an earlier fixture may have moved the particle
// in this step. The order counts: a filtered contact is neither reported nor solved, and a wall
// particle is reported but not moved.
void
ParticleSolver::Collide(b2Fixture* fixture, int child, int i, std::vector<FixtureContact>& touching)
{
	float dist;
	b2Vec2 normal;
	bool corner;
	b2Body* body = fixture->GetBody();
	if (!Distance(*fixture->GetShape(), child, body->GetTransform(), fPosition[i], dist, normal, corner))
	{
		return;
	}
	float r = fDef.radius;
	if (dist >= r)
	{
		return;
	}
	if ((fFlags[i] & kFixtureContactFilter) && fContactFilter && !fContactFilter->ShouldCollide(fixture, i))
	{
		return;
	}
	if (fFlags[i] & kFixtureContactListener)
	{
		FixtureContact c;
		c.fixture = fixture;
		c.index = i;
		// The position before the push out of the fixture.
		c.position = fPosition[i];
		c.normal = normal;
		std::copy(&fColor[4 * i], &fColor[4 * i] + 4, c.color);
		c.userData = fUserData[i];
		touching.push_back(c);
	}
	if (fFlags[i] & kWall)
	{
		return;
	}
	// Moves the particle until it just touches: with a radius of 0.1 and a distance of 0.03, by
	// 0.07.
	fPosition[i] += (r - dist) * normal;
	b2Vec2 vb = body->GetLinearVelocityFromWorldPoint(fPosition[i]);
	float vn = b2Dot(fVelocity[i] - vb, normal);
	// Only approach is stopped, relative to the moving body. A particle that is already leaving
	// keeps its speed.
	if (vn < 0.0f)
	{
		fVelocity[i] -= vn * normal;
		// Coulomb friction with the fixture's coefficient.
		b2Vec2 vt = fVelocity[i] - vb;
		vt -= b2Dot(vt, normal) * normal;
		float slide = vt.Length();
		if (slide > b2_epsilon)
		{
			// Friction takes at most the coefficient times the stopped speed, and not more than
			// the slide itself, so it cannot turn the motion round. With vn = -2 and a friction of
			// 0.3 the most is 0.6.
			float cut = std::min(slide, -vn * fixture->GetFriction());
			fVelocity[i] -= (cut / slide) * vt;
		}
		// What the particle loses the body gets.
		if (body->GetType() == b2_dynamicBody)
		{
			// vn is negative, so the impulse points into the body; the last argument wakes a
			// sleeping one.
			body->ApplyLinearImpulse((GetParticleMass() * vn) * normal, fPosition[i], true);
		}
	}
}

// Needs at least one particle. maxMove returns the longest way covered by one of them in the step.
b2AABB
ParticleSolver::ParticleBounds(float dt, float& maxMove) const
{
	float r = fDef.radius;
	b2AABB all;
	all.lowerBound = all.upperBound = fPosition[0];
	maxMove = 0.0f;
	for (int i = 0; i < GetCount(); i++)
	{
		all.lowerBound = b2Min(all.lowerBound, fPosition[i]);
		all.upperBound = b2Max(all.upperBound, fPosition[i]);
		maxMove = std::max(maxMove, dt * fVelocity[i].Length());
	}
	b2Vec2 margin(r, r);
	all.lowerBound -= margin;
	all.upperBound += margin;
	return all;
}

std::vector<b2Fixture*>
ParticleSolver::FixturesNear(const b2AABB& box) const
{
	struct Collector : public b2QueryCallback
	{
			std::vector<b2Fixture*> fixtures;
			bool (*filter)(const b2Fixture&);
			virtual bool ReportFixture(b2Fixture* fixture) override
			{
				// Sensors do not push particles.
				if (!fixture->IsSensor() && (!filter || filter(*fixture)))
				{
					fixtures.push_back(fixture);
				}
				return true;
			}
	} collector;
	collector.filter = fFixtureFilter;
	fWorld.QueryAABB(&collector, box);
	// The query reports a chain once for each child in the box. Sorting puts equal pointers side
	// by side so that unique can drop the repeats.
	std::sort(collector.fixtures.begin(), collector.fixtures.end());
	collector.fixtures.erase(std::unique(collector.fixtures.begin(), collector.fixtures.end()), collector.fixtures.end());
	return collector.fixtures;
}

void
ParticleSolver::CollideWithFixtures(float dt, std::vector<FixtureContact>& touching)
{
	if (GetCount() == 0)
	{
		return;
	}
	float maxMove;
	b2AABB all = ParticleBounds(dt, maxMove);
	std::vector<b2Fixture*> fixtures = FixturesNear(all);

	// The hash holds the positions before the move: widen by the fastest move.
	float r = fDef.radius;
	// A particle that moved 0.3 is still filed up to 0.3 away from where it is now.
	b2Vec2 reach(r + maxMove, r + maxMove);
	if (fDef.strictContactCheck)
	{
		CollideSkippingSeams(fixtures, reach, touching);
	}
	else
	{
		CollideAll(fixtures, reach, touching);
	}
}

// Children are tested one by one, so a particle in a chain's bend is pushed by both edges in turn.
void
ParticleSolver::CollideAll(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach, std::vector<FixtureContact>& touching)
{
	for (b2Fixture* fixture : fixtures)
	{
		for (int child = 0; child < fixture->GetShape()->GetChildCount(); child++)
		{
			b2AABB box;
			fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), child);
			ForEachInBox(box.lowerBound - reach, box.upperBound + reach,
				[&](int i)
				{ Collide(fixture, child, i, touching); });
		}
	}
}

// A particle within reach of one child of a fixture, and whether it touches
// that child at a corner rather than a face.
struct ParticleSolver::FixtureCandidate
{
		int index;
		bool corner;
		b2Fixture* fixture;
		int child;
};

// Every particle that touches a fixture, ordered by particle (stable, so the
// fixtures keep their order for each particle).
std::vector<ParticleSolver::FixtureCandidate>
ParticleSolver::TouchingCandidates(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach) const
{
	float r = fDef.radius;
	std::vector<FixtureCandidate> candidates;
	for (b2Fixture* fixture : fixtures)
	{
		const b2Transform& xf = fixture->GetBody()->GetTransform();
		for (int child = 0; child < fixture->GetShape()->GetChildCount(); child++)
		{
			b2AABB box;
			fixture->GetShape()->ComputeAABB(&box, xf, child);
			ForEachInBox(box.lowerBound - reach, box.upperBound + reach, [&](int i)
				{
				float dist;
				b2Vec2 normal;
				bool corner;
				// Only measures: nothing moves until all touches of a particle are known.
				if (Distance(*fixture->GetShape(), child, xf, fPosition[i], dist, normal, corner) && dist < r)
				{
					candidates.push_back(FixtureCandidate{ i, corner, fixture, child });
				} });
		}
	}
	std::stable_sort(candidates.begin(), candidates.end(),
		[](const FixtureCandidate& a, const FixtureCandidate& b)
		{ return a.index < b.index; });
	return candidates;
}

// Strict: where a particle touches a face, the corners it touches are
// seams between fixtures (tiled ground) and would bump it: dropped.
void
ParticleSolver::CollideSkippingSeams(const std::vector<b2Fixture*>& fixtures, const b2Vec2& reach, std::vector<FixtureContact>& touching)
{
	std::vector<FixtureCandidate> candidates = TouchingCandidates(fixtures, reach);
	// k has no step of its own here; the inner loop carries it to the end of the run of entries
	// for one particle.
	for (size_t k = 0; k < candidates.size();)
	{
		size_t end = k;
		bool face = false;
		while (end < candidates.size() && candidates[end].index == candidates[k].index)
		{
			face = face || !candidates[end].corner;
			end++;
		}
		for (; k < end; k++)
		{
			// On two boxes side by side, a particle near the joint touches the top of one and the
			// corner of the other: only the top counts. A particle that touches nothing but
			// corners keeps them all.
			if (!(face && candidates[k].corner))
			{
				Collide(candidates[k].fixture, candidates[k].child, candidates[k].index, touching);
			}
		}
	}
}

// Must run after the other velocity changes and before positions move: it works out where each
// particle would cross and changes its velocity beforehand.
void
ParticleSolver::SolveBarriers(float dt)
{
	int n = GetCount();
	float maxMove = 0.0f;
	for (int i = 0; i < n; i++)
	{
		maxMove = std::max(maxMove, dt * fVelocity[i].Length());
	}
	// The fastest particle sets how far outside a fence the search must look.
	b2Vec2 reach(maxMove, maxMove);
	for (const Pair& p : fPairs)
	{
		// Both ends must be barrier particles, and they must overlap as a pair: wider gaps are
		// open.
		if (!(fFlags[p.a] & fFlags[p.b] & kBarrier))
		{
			continue;
		}
		// The fence a-b over this step, and everyone who could reach it.
		b2Vec2 pa = fPosition[p.a], pb = fPosition[p.b];
		b2Vec2 da = dt * fVelocity[p.a], db = dt * fVelocity[p.b];
		b2Vec2 lower = b2Min(b2Min(pa, pb), b2Min(pa + da, pb + db)) - reach;
		b2Vec2 upper = b2Max(b2Max(pa, pb), b2Max(pa + da, pb + db)) + reach;
		int group = fGroup[p.a];
		ForEachInBox(lower, upper, [&](int c)
			{
			// The fence's own ends, walls, and members of the fence's own rigid group are left
			// alone.
			if (c == p.a || c == p.b || (fFlags[c] & kWall) || (group > 0 && fGroup[c] == group && InRigidGroup(c)))
			{
				return;
			}
			// When does c cross the moving line a-b: cross(e(t), q(t)) = 0.
			b2Vec2 e = pb - pa, de = db - da;
			// Everything is taken relative to a, with t running from 0 to 1 over the step.
			b2Vec2 q = fPosition[c] - pa, dq = dt * fVelocity[c] - da;
			float qa = b2Cross(de, dq);
			float qb = b2Cross(e, dq) + b2Cross(de, q);
			float qc = b2Cross(e, q);
			float t;
			// Without the square term the crossing is linear, as when both ends move alike. For a
			// still fence from (0,0) to (1,0) and c at (0.5,1) moving by (0,-2): qb = -2 and qc =
			// 1, so t = 0.5. If qb is near 0 too, c moves along with the line.
			if (fabsf(qa) < b2_epsilon)
			{
				if (fabsf(qb) < b2_epsilon)
				{
					return;
				}
				t = -qc / qb;
			}
			else
			{
				float disc = qb * qb - 4.0f * qa * qc;
				if (disc < 0.0f)
				{
					return;
				}
				float root = sqrtf(disc);
				float t1 = (-qb - root) / (2.0f * qa);
				float t2 = (-qb + root) / (2.0f * qa);
				// A negative qa gives the roots in reverse order.
				if (t1 > t2)
				{
					std::swap(t1, t2);
				}
				// The first crossing within the step is preferred; the other root is checked just
				// below.
				t = (t1 >= 0.0f && t1 <= 1.0f) ? t1 : t2;
			}
			if (t < 0.0f || t > 1.0f)
			{
				return;
			}
			// Crossing within the fence, not beside it: c moves with the fence.
			b2Vec2 et = e + t * de;
			float ee = b2Dot(et, et);
			if (ee <= 0.0f)
			{
				return;
			}
			// Place along the fence at that moment, 0 at a and 1 at b.
			float s = b2Dot(q + t * dq, et) / ee;
			if (s < 0.0f || s > 1.0f)
			{
				return;
			}
			fVelocity[c] = fVelocity[p.a] + s * (fVelocity[p.b] - fVelocity[p.a]); });
	}
}

// Fills out with one frame per group record; groups that are not rigid, or have no members, keep
// the frame they have. It changes nothing in the solver.
void
ParticleSolver::FitRigidGroups(std::vector<b2Transform>& out) const
{
	// Shape matching: the centre of the members and the turn that best maps
	// their local positions onto where they are now.
	struct Sums
	{
			b2Vec2 position;
			b2Vec2 local;
			float dot;
			float cross;
			int count;
	};
	std::vector<Sums> sums(fGroups.size(), Sums{ b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0 });
	int n = GetCount();
	for (int i = 0; i < n; i++)
	{
		if (InRigidGroup(i))
		{
			Sums& g = sums[fGroup[i] - 1];
			g.position += fPosition[i];
			g.local += fLocal[i];
			g.count++;
		}
	}
	for (Sums& g : sums)
	{
		if (g.count > 0)
		{
			g.position *= 1.0f / (float)g.count;
			g.local *= 1.0f / (float)g.count;
		}
	}
	for (int i = 0; i < n; i++)
	{
		if (InRigidGroup(i))
		{
			Sums& g = sums[fGroup[i] - 1];
			b2Vec2 l = fLocal[i] - g.local;
			b2Vec2 p = fPosition[i] - g.position;
			// A member at (1,0) from the local centre that is now at (0,1) from the group's centre
			// adds 0 to dot and 1 to cross: a turn of 90 degrees.
			g.dot += b2Dot(l, p);
			g.cross += b2Cross(l, p);
		}
	}
	out.resize(fGroups.size());
	for (size_t k = 0; k < fGroups.size(); k++)
	{
		const Sums& g = sums[k];
		out[k] = fGroups[k].xf;
		if (g.count > 0)
		{
			// One member alone cannot show a turn, so the old angle stays.
			b2Rot q(g.count > 1 ? atan2f(g.cross, g.dot) : fGroups[k].xf.q.GetAngle());
			// Local positions are not centred again when members go, so the frame is shifted to
			// bring their mean onto the present centre.
			out[k].Set(g.position - b2Mul(q, g.local), q.GetAngle());
		}
	}
}

// Runs after collisions, so that a push on some members moves the whole group. Members are put
// back exactly into shape.
void
ParticleSolver::SolveRigidGroups(float dt)
{
	std::vector<b2Transform> fit;
	FitRigidGroups(fit);
	int n = GetCount();
	float inv = 1.0f / dt;
	for (int i = 0; i < n; i++)
	{
		if (InRigidGroup(i))
		{
			int k = fGroup[i] - 1;
			b2Vec2 p = b2Mul(fit[k], fLocal[i]);
			// The velocity is the way from the frame at the start of the step to the new one,
			// divided by the time. That includes both turning and the effect of collisions.
			fVelocity[i] = inv * (p - b2Mul(fGroups[k].xf, fLocal[i]));
			fPosition[i] = p;
		}
	}
	// The old frames are needed by every member above, so they are replaced only now.
	for (size_t k = 0; k < fGroups.size(); k++)
	{
		fGroups[k].xf = fit[k];
	}
}

bool
ParticleSolver::HasGroupsFlagged(uint32_t flags) const
{
	for (const Group& g : fGroups)
	{
		if (g.alive && g.count > 0 && (g.flags & flags))
		{
			return true;
		}
	}
	return false;
}

// The record stays in its place when a group ends, because group numbers are positions in this
// list.
void
ParticleSolver::EndEmptyGroups()
{
	for (Group& g : fGroups)
	{
		if (g.alive && g.count == 0 && !(g.flags & kCanBeEmptyGroup))
		{
			g.alive = false;
		}
	}
}

// Begin is told once and End once, however long a contact lasts. The End event carries the record
// of the last step in which it touched. Touches are kept even when no listener is given.
void
ParticleSolver::ReportContacts(std::vector<FixtureContact>& touching, MContactListener* listener)
{
	auto less = [](const FixtureContact& a, const FixtureContact& b)
	{
		// The same order must hold for both lists, or the walk below would report false beginnings
		// and ends.
		return a.fixture < b.fixture || (a.fixture == b.fixture && a.index < b.index);
	};
	std::sort(touching.begin(), touching.end(), less);
	// One contact per particle and fixture, even over several chain children.
	touching.erase(std::unique(touching.begin(), touching.end(),
					   [](const FixtureContact& a, const FixtureContact& b)
					   { return a.fixture == b.fixture && a.index == b.index; }),
		touching.end());
	if (listener)
	{
		size_t i = 0, j = 0;
		while (i < touching.size() || j < fTouches.size())
		{
			if (j == fTouches.size() || (i < touching.size() && less(touching[i], fTouches[j])))
			{
				listener->BeginContact(touching[i++]);
			}
			else if (i == touching.size() || less(fTouches[j], touching[i]))
			{
				listener->EndContact(fTouches[j++]);
			}
			else
			{
				i++;
				j++;
			}
		}
	}
	fTouches.swap(touching);
}

// A particle with a lifetime of 0 is left out and lasts. One that expires is marked here and goes
// in the removal that follows in Step.
void
ParticleSolver::Age(float dt)
{
	if (!fDef.destroyByAge)
	{
		return;
	}
	for (int i = 0; i < GetCount(); i++)
	{
		if (fLifetime[i] > 0.0f)
		{
			fLifetime[i] -= dt;
			if (fLifetime[i] <= 0.0f)
			{
				fFlags[i] |= kZombie | kNotifyDestruction;
			}
		}
	}
}

// Returns early when nothing is marked, so the usual step costs only one pass over the flags.
void
ParticleSolver::RemoveDestroyed(MContactListener* listener)
{
	int n = GetCount();
	int i = 0;
	while (i < n && !(fFlags[i] & kZombie))
	{
		i++;
	}
	if (i == n)
	{
		return;
	}
	if (fDestructionListener)
	{
		// Told before the arrays are packed, while the index still names the dying particle. It
		// needs both the particle's own listener flag and the notify mark.
		for (int k = i; k < n; k++)
		{
			const uint32_t told = kZombie | kDestructionListener | kNotifyDestruction;
			if ((fFlags[k] & told) == told)
			{
				fDestructionListener->SayGoodbye(k);
			}
		}
	}

	RemapLinks(CompactParticles(n), listener);
}

// Returns the new index for each old one, with -1 for those gone: if 1 of 0 to 3 goes, the map is
// 0, -1, 1, 2. The target is never ahead of the source, so nothing is overwritten before it is
// read. A new per-particle array that outlives a step must be copied and resized here too.
std::vector<int>
ParticleSolver::CompactParticles(int n)
{
	std::vector<int> remap((size_t)n, -1);
	int m = 0;
	for (int i = 0; i < n; i++)
	{
		if (fFlags[i] & kZombie)
		{
			if (fGroup[i] > 0)
			{
				Group& g = fGroups[fGroup[i] - 1];
				g.count--;
				if (g.flags & kSolidGroup)
				{
					g.flags |= kNeedsUpdateDepthGroup;
				}
			}
			continue;
		}
		remap[i] = m;
		if (m != i)
		{
			fPosition[m] = fPosition[i];
			fVelocity[m] = fVelocity[i];
			fForce[m] = fForce[i];
			fFlags[m] = fFlags[i];
			std::copy(&fColor[4 * i], &fColor[4 * i] + 4, &fColor[4 * m]);
			fLifetime[m] = fLifetime[i];
			fGroup[m] = fGroup[i];
			fUserData[m] = fUserData[i];
			fLocal[m] = fLocal[i];
			fDepth[m] = fDepth[i];
		}
		m++;
	}
	fPosition.resize(m);
	fVelocity.resize(m);
	fForce.resize(m);
	fFlags.resize(m);
	fColor.resize(4 * (size_t)m);
	fLifetime.resize(m);
	fGroup.resize(m);
	fUserData.resize(m);
	fLocal.resize(m);
	fDepth.resize(m);
	return remap;
}

// A spring that lost an end is dropped. Contacts of a destroyed particle end with its old index,
// while the survivors get their new one.
void
ParticleSolver::RemapLinks(const std::vector<int>& remap, MContactListener* listener)
{
	size_t k = 0;
	// k is never ahead of the spring being read, so the list can be packed in place.
	for (const Spring& s : fSprings)
	{
		if (remap[s.a] >= 0 && remap[s.b] >= 0)
		{
			fSprings[k++] = Spring{ remap[s.a], remap[s.b], s.rest, s.strength };
		}
	}
	fSprings.resize(k);

	// A destroyed particle ends its contacts.
	k = 0;
	for (size_t t = 0; t < fTouches.size(); t++)
	{
		FixtureContact c = fTouches[t];
		if (remap[c.index] < 0)
		{
			if (listener)
			{
				listener->EndContact(c);
			}
			continue;
		}
		c.index = remap[c.index];
		fTouches[k++] = c;
	}
	fTouches.resize(k);

	k = 0;
	for (const std::pair<int, int>& pair : fParticleTouches)
	{
		if (remap[pair.first] < 0 || remap[pair.second] < 0)
		{
			if (listener)
			{
				listener->EndContact(pair.first, pair.second);
			}
			continue;
		}
		// Compaction keeps the order: the list stays sorted.
		fParticleTouches[k++] = std::make_pair(remap[pair.first], remap[pair.second]);
	}
	fParticleTouches.resize(k);
}

// The order of passes matters: grid before pairs, pairs before weights, weights before pressure,
// and all velocity changes before the move. When paused or given no time it does nothing, so
// forces and marked particles wait.
void
ParticleSolver::Step(float dt, MContactListener* listener)
{
	if (fPaused || dt <= 0.0f)
	{
		return;
	}
	Age(dt);
	RemoveDestroyed(listener);
	EndEmptyGroups();
	int n = GetCount();
	// The flags of all particles together let a pass be skipped when no particle asks for it.
	fAllFlags = 0;
	for (int i = 0; i < n; i++)
	{
		fAllFlags |= fFlags[i];
	}
	bool rigid = HasGroupsFlagged(kRigidGroup);
	if (rigid)
	{
		// From where the members are: something may have moved them.
		std::vector<b2Transform> fit;
		FitRigidGroups(fit);
		for (size_t k = 0; k < fGroups.size(); k++)
		{
			fGroups[k].xf = fit[k];
		}
	}

	float mass = GetParticleMass();
	float invMass = mass > 0.0f ? 1.0f / mass : 0.0f;
	// Gravity is turned into a change of speed for this step.
	b2Vec2 gravity = (dt * fDef.gravityScale) * fWorld.GetGravity();
	for (int i = 0; i < n; i++)
	{
		if (fFlags[i] & kWall)
		{
			// Set to zero before the pair passes, so that neighbours meet a wall that stands
			// still.
			fVelocity[i].SetZero();
		}
		else
		{
			fVelocity[i] += gravity + (dt * invMass) * fForce[i];
		}
		fForce[i].SetZero();
	}

	BuildHash();
	FindPairs();
	if (fAllFlags & kParticleContactFilter)
	{
		FilterPairs();
	}
	// Also runs once after the last flagged particle has gone quiet, so that contacts still on the
	// list can end.
	if ((fAllFlags & kParticleContactListener) || !fParticleTouches.empty())
	{
		ReportParticleContacts(listener);
	}
	if (fAllFlags & kReactive)
	{
		MakeReactiveBonds();
	}
	// Weights count only the pairs the filter let through, and they serve every pressure pass
	// below.
	fWeight.assign((size_t)n, 0.0f);
	for (const Pair& p : fPairs)
	{
		fWeight[p.a] += p.weight;
		fWeight[p.b] += p.weight;
	}
	ComputeDepths();
	if (fAllFlags & kStaticPressure)
	{
		SolveStaticPressure();
	}
	ApplyPairForces(dt);
	ApplySprings(dt);
	if ((fAllFlags & kBarrier) && n > 0)
	{
		SolveBarriers(dt);
	}

	for (int i = 0; i < n; i++)
	{
		if (fFlags[i] & kWall)
		{
			fVelocity[i].SetZero();
			continue;
		}
		// The pairs and the grid describe positions before this line; CollideWithFixtures widens
		// its search to allow for that.
		fPosition[i] += dt * fVelocity[i];
	}

	std::vector<FixtureContact> touching;
	CollideWithFixtures(dt, touching);
	if (rigid)
	{
		SolveRigidGroups(dt);
	}
	// Told last, when the step's positions and velocities are final.
	ReportContacts(touching, listener);
}

} // namespace Kav
