/*
 * Runs a fixed pool of particles and turns the live ones into triangles. UpdateParticles limits
 * the frame time and calls Simulate, which emits while playing, then steps each particle and
 * writes its vertices. Live particles fill the first fParticleCount slots, and the geometry's used
 * vertex count is kept in step with that number. The placement mode selects the matrices that
 * carry a particle from emitter space to content space. The parameters must be read, which also
 * sizes the pool, before anything can be emitted.
 */
#include "Kav_EmitterObject.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_Log.h"
#include "Kav_Scene.h"
#include "Kav_String.h"

#include "Kav_Geometry.h"
#include "Kav_Renderer.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

// Serves both as the lowest emission rate, keeping its reciprocal finite, and as the shortest
// vector that Step will normalise.
static const float kFloatEpsilon = 1.1920929e-7f;
static const double kDegreesToRadians = 3.141592653589793 / 180.0;
// A frame delta longer than this (the app was away) counts as one 30 fps frame.
static const float kMaxFrameDelta = 1.0f;
static const float kLongFrameDelta = 0.033333335f;
// The order must match the Parameter enum, since a name is looked up by its enum index. Red,
// green, blue and alpha must also stay adjacent, because Emit reaches them by adding 0 to 3 to the
// red index.
const char* const EmitterObject::kParameterNames[kNumParameters] = {
	"gravityx",
	"gravityy",
	"startColorRed",
	"startColorGreen",
	"startColorBlue",
	"startColorAlpha",
	"startColorVarianceRed",
	"startColorVarianceGreen",
	"startColorVarianceBlue",
	"startColorVarianceAlpha",
	"finishColorRed",
	"finishColorGreen",
	"finishColorBlue",
	"finishColorAlpha",
	"finishColorVarianceRed",
	"finishColorVarianceGreen",
	"finishColorVarianceBlue",
	"finishColorVarianceAlpha",
	"startParticleSize",
	"startParticleSizeVariance",
	"finishParticleSize",
	"finishParticleSizeVariance",
	"maxRadius",
	"maxRadiusVariance",
	"minRadius",
	"minRadiusVariance",
	"rotatePerSecond",
	"rotatePerSecondVariance",
	"rotationStart",
	"rotationStartVariance",
	"rotationEnd",
	"rotationEndVariance",
	"speed",
	"speedVariance",
	"emissionRateInParticlesPerSeconds",
	"radialAcceleration",
	"radialAccelVariance",
	"tangentialAcceleration",
	"tangentialAccelVariance",
	"sourcePositionVariancex",
	"sourcePositionVariancey",
	"angle",
	"angleVariance",
	"particleLifespan",
	"particleLifespanVariance",
};

// The process-wide generator, in [-1, 1).
static float
RandomFactor()
{
	// Scaling by 2^-30 and subtracting 1 maps 0 to -1 and 1073741824 to 0.
	return (float)((double)rand() * (1.0 / 1073741824.0) - 1.0);
}

// A base of 10 with a variance of 2 gives values around 10, from 8 up to 12.
static float
Vary(float base, float variance)
{
	return base + variance * RandomFactor();
}

static float
Clamp01(float value)
{
	return std::min(1.0f, std::max(0.0f, value));
}

// ----------------------------------------------------------------------------

EmitterObject::EmitterObject() :
	ParticleDisplayObject(true),
	fPlacement(kFollowEmitter),
	fAbsoluteGroup(nullptr),
	fEmitterType(0),
	fMaxParticles(0),
	fDuration(0.0f),
	fBlendFuncSource(0),
	fBlendFuncDestination(0),
	fEmitCounter(0.0f),
	fElapsedTime(0.0f),
	fTextureFileName(),
	fParticles(),
	fParticleCount(0),
	fState(kPlaying)
{
	// With zero parameters and a maximum of 0 particles, Simulate emits nothing until a table has
	// been read.
	std::fill(fParameters, fParameters + kNumParameters, 0.0f);
	SetTypeName(kEmitterObjectName);
}

EmitterObject::~EmitterObject()
{
}

void
EmitterObject::BuildRenderData(Display& display)
{
	// Sized for a full pool, six vertices a particle without indices, so emission never has to
	// grow the buffer. The used count starts at 0 to keep the unused vertices from being drawn.
	unsigned int count = (unsigned int)fMaxParticles * kVerticesPerParticle;
	Geometry* geometry = new Geometry(display.GetAllocator(), Geometry::kTriangles, count, 0, false);
	ResetVertices(geometry->GetVertexData(), 0, count);
	geometry->SetVerticesUsed(0);
	UseDefaultShader(display, geometry);
	BlendMode::_Param source = BlendMode::ParamForGLenum(fBlendFuncSource);
	BlendMode::_Param destination = BlendMode::ParamForGLenum(fBlendFuncDestination);
	fRenderData.fBlendMode = BlendMode(source, destination, source, destination);
}

// ----------------------------------------------------------------------------

void
EmitterObject::Start()
{
	// Only a stopped emitter restarts from scratch; a paused one resumes with its particles and
	// clock intact. Zeroing the lifetimes lets the next Simulate remove the old particles through
	// its normal path.
	if (fState == kStopped)
	{
		for (int i = 0; i < fParticleCount; i++)
		{
			fParticles[i].timeToLive = 0.0f;
		}
		fEmitCounter = 0.0f;
		fElapsedTime = 0.0f;
	}
	fState = kPlaying;
}

void
EmitterObject::Stop()
{
	// Ends emission only: particles already alive go on moving until they expire. Pause, by
	// contrast, freezes them too.
	fState = kStopped;
}

void
EmitterObject::Pause()
{
	fState = kPaused;
}

void
EmitterObject::SetEmissionRate(float rate)
{
	fParameters[kEmissionRate] = std::max(rate, kFloatEpsilon);
}

void
EmitterObject::SetParticleLifespan(float seconds)
{
	// The emission rate derived from the lifespan at load time is not recalculated here.
	fParameters[kParticleLifespan] = std::max(seconds, kMinParticleLifespan);
}

void
EmitterObject::SetFixedAtEmission(bool fixed)
{
	fPlacement = fixed ? kFixedAtEmission : kFollowEmitter;
	// A group pointer is held only in the group mode, so leaving that mode drops it.
	fAbsoluteGroup = nullptr;
}

bool
EmitterObject::IsAncestor(const GroupObject* group) const
{
	if (!group)
	{
		return false;
	}
	// The walk stops at an offscreen root, so groups beyond one do not count as ancestors. The
	// group itself is not dereferenced, which allows a stale pointer to be tested.
	for (const DisplayObject* object = this; object && !object->IsOffscreenRoot(); object = object->GetParent())
	{
		if (object->GetParent() == group)
		{
			return true;
		}
	}
	return false;
}

bool
EmitterObject::SetAbsoluteGroup(GroupObject* group)
{
	if (!IsAncestor(group))
	{
		SetFixedAtEmission(true);
		return false;
	}
	fPlacement = kInGroup;
	fAbsoluteGroup = group;
	return true;
}

GroupObject*
EmitterObject::GetAbsoluteGroup() const
{
	return fPlacement == kInGroup && IsAncestor(fAbsoluteGroup) ? fAbsoluteGroup : nullptr;
}

void
EmitterObject::ComputeEmissionMatrix(Matrix& out) const
{
	if (fPlacement != kInGroup)
	{
		out = GetContentMatrix();
		return;
	}
	// Expresses the emitter's matrix in the group's space, so that WriteVertices can later apply
	// the group's current matrix. With the group at x 100 and the emitter at 130, the stored
	// offset is 30; once the group moves to 150, the particle appears at 180. The group must have
	// been confirmed as an ancestor beforehand.
	fAbsoluteGroup->GetContentMatrix().Invert(out);
	out.Prepend(GetContentMatrix());
}

void
EmitterObject::SetUsedVertexCount()
{
	if (fRenderData.fGeometry)
	{
		fRenderData.fGeometry->SetVerticesUsed((unsigned int)fParticleCount * kVerticesPerParticle);
	}
}

void
EmitterObject::Emit(const Matrix& emissionMatrix)
{
	// Takes the first free slot, so the caller must make sure the pool is not full.
	Particle& p = fParticles[fParticleCount];
	const float* k = fParameters;
	p.emissionMatrix = emissionMatrix;
	p.position.x = k[kSourcePositionVarianceX] * RandomFactor();
	p.position.y = k[kSourcePositionVarianceY] * RandomFactor();

	float a = (float)(Vary(k[kAngle], k[kAngleVariance]) * kDegreesToRadians);
	float s = std::max(Vary(k[kSpeed], k[kSpeedVariance]), 0.0f);
	p.velocity.x = cosf(a) * s;
	p.velocity.y = sinf(a) * s;

	// The variance can bring this down to 0, which makes the per-second deltas below non-finite.
	// Step ends such a particle before it reads them.
	p.timeToLive = std::max(Vary(k[kParticleLifespan], k[kParticleLifespanVariance]), 0.0f);

	p.radius = std::max(Vary(k[kMaxRadius], k[kMaxRadiusVariance]), 0.0f);
	// Deltas are rates per second that reach the end value as life runs out: a radius going from
	// 100 to 20 in 4 seconds changes by -20.
	p.radiusDelta = (std::max(Vary(k[kMinRadius], k[kMinRadiusVariance]), 0.0f) - p.radius) / p.timeToLive;

	// A separate random draw from the one used for the velocity; only the radial motion in Step
	// reads it.
	p.angle = (float)(Vary(k[kAngle], k[kAngleVariance]) * kDegreesToRadians);
	// Stored in radians per second, to match p.angle. The rotation further down stays in degrees
	// until the vertices are written.
	p.degreesPerSecond = (float)(Vary(k[kRotatePerSecond], k[kRotatePerSecondVariance]) * kDegreesToRadians);

	p.radialAcceleration = Vary(k[kRadialAcceleration], k[kRadialAccelVariance]);
	p.tangentialAcceleration = Vary(k[kTangentialAcceleration], k[kTangentialAccelVariance]);

	p.size = std::max(Vary(k[kStartParticleSize], k[kStartParticleSizeVariance]), 0.0f);
	p.sizeDelta = (std::max(Vary(k[kFinishParticleSize], k[kFinishParticleSizeVariance]), 0.0f) - p.size) / p.timeToLive;

	for (int c = 0; c < 4; c++)
	{
		p.color[c] = Clamp01(Vary(k[kStartColorRed + c], k[kStartColorVarianceRed + c]));
	}
	for (int c = 0; c < 4; c++)
	{
		float finish = Clamp01(Vary(k[kFinishColorRed + c], k[kFinishColorVarianceRed + c]));
		p.colorDelta[c] = (finish - p.color[c]) / p.timeToLive;
	}

	p.rotation = Vary(k[kRotationStart], k[kRotationStartVariance]);
	p.rotationDelta = (Vary(k[kRotationEnd], k[kRotationEndVariance]) - p.rotation) / p.timeToLive;

	++fParticleCount;
	SetUsedVertexCount();
}

void
EmitterObject::Step(Particle& p, float dt) const
{
	p.timeToLive -= dt;
	if (p.timeToLive <= 0.0f)
	{
		return;
	}
	// Type 1 places the particle on a circle around the emitter and overrides the initial
	// position; velocity, gravity and accelerations play no part. Angle 0 with radius 50 gives
	// (-50, 0).
	if (fEmitterType == 1)
	{
		p.angle += p.degreesPerSecond * dt;
		p.radius += p.radiusDelta * dt;
		p.position.x = -cosf(p.angle) * p.radius;
		p.position.y = -sinf(p.angle) * p.radius;
	}
	else
	{
		Vertex2 n = p.position;
		float length = sqrtf(n.x * n.x + n.y * n.y);
		// A particle sitting on the origin has no direction, and dividing by its length would give
		// NaN.
		if (length >= kFloatEpsilon)
		{
			n.x /= length;
			n.y /= length;
		}
		const float* k = fParameters;
		// Tangential acceleration acts along the direction turned by 90 degrees: for n = (1, 0),
		// radial 10 and tangential 5 give (10, 5) before gravity. Velocity is updated first, and
		// the position then uses the new velocity.
		float ax = n.x * p.radialAcceleration - n.y * p.tangentialAcceleration + k[kGravityX];
		float ay = n.y * p.radialAcceleration + n.x * p.tangentialAcceleration + k[kGravityY];
		p.velocity.x += ax * dt;
		p.velocity.y += ay * dt;
		p.position.x += p.velocity.x * dt;
		p.position.y += p.velocity.y * dt;
	}
	for (int c = 0; c < 4; c++)
	{
		p.color[c] += p.colorDelta[c] * dt;
	}
	p.size = std::max(p.size + p.sizeDelta * dt, 0.0f);
	p.rotation += p.rotationDelta * dt;
}

void
EmitterObject::WriteVertices(const Particle& p, Geometry::Vertex* out) const
{
	// Only the centre goes through the matrices, so the emitter's or group's scale and rotation
	// move a particle without resizing or turning its square.
	Vertex2 centre = p.position;
	switch (fPlacement)
	{
		case kFollowEmitter:
			GetContentMatrix().Apply(centre);
			break;
		case kFixedAtEmission:
			p.emissionMatrix.Apply(centre);
			break;
		case kInGroup:
			p.emissionMatrix.Apply(centre);
			fAbsoluteGroup->GetContentMatrix().Apply(centre);
			break;
	}

	float h = p.size * 0.5f;
	// Two triangles sharing the diagonal from (-1, 1) to (1, -1).
	static const float kCorners[kVerticesPerParticle][2] = {
		{ -1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 }
	};
	float c = 1.0f;
	float s = 0.0f;
	if (p.rotation != 0.0f)
	{
		double radians = p.rotation * kDegreesToRadians;
		c = (float)cos(radians);
		s = (float)sin(radians);
	}
	float k = GetAlphaCumulative() / 255.0f;
	// Premultiplied textures need the object's alpha in the colour channels as well; otherwise it
	// goes into alpha alone.
	float scale = fIsPremultiplied ? k : 1.0f;
	for (int i = 0; i < kVerticesPerParticle; i++)
	{
		float x = kCorners[i][0] * h;
		float y = kCorners[i][1] * h;
		out[i].x = centre.x + x * c - y * s;
		out[i].y = centre.y + x * s + y * c;
	}
	Geometry::Vertex::SetColor(kVerticesPerParticle, out,
		p.color[0] * scale, p.color[1] * scale, p.color[2] * scale, p.color[3] * k);
}

void
EmitterObject::Simulate(float dt)
{
	if (fState == kPaused)
	{
		return;
	}
	// Must come before emission and vertex writing, both of which dereference the group, as it may
	// have been deleted after it stopped being an ancestor.
	if (fPlacement == kInGroup && !IsAncestor(fAbsoluteGroup))
	{
		SetFixedAtEmission(true);
	}
	if (fState == kPlaying)
	{
		// No time accumulates while the pool is full, so a long full spell does not end in a
		// burst.
		if (fParticleCount < fMaxParticles)
		{
			fEmitCounter += dt;
			float interval = 1.0f / fParameters[kEmissionRate];
			Matrix emissionMatrix;
			bool hasMatrix = false;
			// At 20 particles per second the interval is 0.05, so a step of 0.12 emits two and
			// carries 0.02 over.
			while (fEmitCounter > interval && fParticleCount < fMaxParticles)
			{
				if (!hasMatrix)
				{
					ComputeEmissionMatrix(emissionMatrix);
					hasMatrix = true;
				}
				Emit(emissionMatrix);
				fEmitCounter -= interval;
			}
		}
		fElapsedTime += dt;
		// A duration of -1 runs without end.
		if (fDuration != -1.0f && fDuration < fElapsedTime)
		{
			fState = kStopped;
		}
	}

	Geometry::Vertex* vertices = fRenderData.fGeometry ? fRenderData.fGeometry->GetVertexData() : nullptr;
	for (int i = 0; i < fParticleCount;)
	{
		Particle& p = fParticles[i];
		Step(p, dt);
		if (p.timeToLive > 0.0f)
		{
			if (vertices)
			{
				WriteVertices(p, vertices + i * kVerticesPerParticle);
			}
			++i;
			continue;
		}
		// The last live particle fills the gap, and i stays put so that the moved one is still
		// stepped in this pass. If slot 2 of 5 expires, slot 4 moves into it and the count becomes
		// 4. Drawing order is therefore not kept.
		if (i != fParticleCount - 1)
		{
			p = fParticles[fParticleCount - 1];
		}
		--fParticleCount;
		SetUsedVertexCount();
	}
}

void
EmitterObject::UpdateParticles(const Display& display)
{
	float dt = display.GetFrameDelta();
	if (dt > kMaxFrameDelta)
	{
		dt = kLongFrameDelta;
	}
	Simulate(dt);
}

const LuaProxyVTable&
EmitterObject::ProxyVTable() const
{
	return LuaEmitterObjectProxyVTable::Instance();
}

} // namespace Kav
