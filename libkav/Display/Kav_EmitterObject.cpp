/*
 * Simulates a particle emitter, writes its particles as textured triangles and exposes it to Lua.
 * Initialize reads the parameters, loads the texture, builds the geometry and joins the scene.
 * From then on UpdateFrame marks a step as due, Prepare runs it through Update and Simulate, and
 * Draw hands the vertices to the shader. The particle array keeps a fixed size, with live
 * particles packed into the first fParticleCount slots and the vertices of slot i starting at six
 * times i. Lua keys, kParameterNames and fParameters share one order.
 */
#include "Kav_EmitterObject.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Scene.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_ValueNode.h"

#include "Kav_Geometry.h"
#include "Kav_Renderer.h"

#include "lua.h"
#include "lauxlib.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

static const float kFloatEpsilon = 1.1920929e-7f;
static const double kDegreesToRadians = 3.141592653589793 / 180.0;
// A frame delta longer than this (the app was away) counts as one 30 fps frame.
static const float kMaxFrameDelta = 1.0f;
static const float kLongFrameDelta = 0.033333335f;
// Replaces a zero lifespan on loading and bounds SetParticleLifespan from below; the emission rate
// is derived by dividing by the lifespan.
static const float kMinParticleLifespan = 0.05f;
// Two separate triangles for a square, as the geometry is built without indices.
static const int kVerticesPerParticle = 6;
// Far above any real effect; stops a bad file sizing arrays from a huge count.
static const int kMaxParticleLimit = 65536;
static const int kEmitterLoadFlags = 10;

// The position of a name is its index in fParameters, so the order has to match the parameter
// enum. The four channels of a colour must stay together in the order red, green, blue, alpha,
// because Emit reaches them by adding 0 to 3 to the red index.
const char* const EmitterObject::kParameterNames[kNumParameters] =
{
	"gravityx", "gravityy",
	"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
	"startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
	"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
	"finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
	"startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
	"maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance",
	"rotatePerSecond", "rotatePerSecondVariance",
	"rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
	"speed", "speedVariance",
	"emissionRateInParticlesPerSeconds",
	"radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
	"sourcePositionVariancex", "sourcePositionVariancey",
	"angle", "angleVariance",
	"particleLifespan", "particleLifespanVariance",
};

// The process-wide generator, in [-1, 1).
static float
RandomFactor()
{
	// The factor fits a RAND_MAX of 2147483647: a draw of 0 gives -1 and one of 1073741824 gives
	// 0.
	return (float)((double)rand() * (1.0 / 1073741824.0) - 1.0);
}

static float
Vary(float base, float variance)
{
	// A base of 10 with a variance of 3 gives values around 7 to 13.
	return base + variance * RandomFactor();
}

static float
Clamp01(float value)
{
	return std::min(1.0f, std::max(0.0f, value));
}

// Values of the wrong kind read as absent.
static double
NumberIn(DictionaryNode& params, const char* key)
{
	ValueNode* node = params.GetValue(key);
	if (! node)
	{
		return 0.0;
	}
	switch (node->GetType())
	{
		case ValueNode::kNumber:
			return static_cast<NumberNode*>(node)->GetValue();
		case ValueNode::kInteger:
			return (double)static_cast<IntegerNode*>(node)->GetValue();
		default:
			return 0.0;
	}
}

// Truncated; values outside the int range (and NaN) read as 0.
static int32_t
IntegerIn(DictionaryNode& params, const char* key)
{
	double value = trunc(NumberIn(params, key));
	// Written as a negated range test because both comparisons are false for NaN, which then also
	// ends in 0. The cast below would be undefined for such values.
	if (! (value >= -2147483648.0 && value <= 2147483647.0))
	{
		return 0;
	}
	return (int32_t)value;
}

static bool
BooleanIn(DictionaryNode& params, const char* key)
{
	ValueNode* node = params.GetValue(key);
	return node && node->GetType() == ValueNode::kBoolean && static_cast<BooleanNode*>(node)->GetValue();
}

static std::string
StringIn(DictionaryNode& params, const char* key)
{
	ValueNode* node = params.GetValue(key);
	return node && node->GetType() == ValueNode::kString ? static_cast<StringNode*>(node)->GetValue() : std::string();
}

// ----------------------------------------------------------------------------

EmitterObject::EmitterObject()
:	DisplayObject(),
	fUpdatePending(false),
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
	fState(kPlaying),
	fIsPremultiplied(false),
	fTexture(),
	fRenderData(),
	fShader(nullptr),
	fDisplay(nullptr)
{
	std::fill(fParameters, fParameters + kNumParameters, 0.0f);
	SetName("EmitterObject");
}

EmitterObject::~EmitterObject()
{
	// fDisplay is set only when Initialize succeeds, so an emitter that failed to load has no
	// scene entry to remove.
	if (fDisplay)
	{
		fDisplay->GetScene().RemoveParticipant(this);
	}
	// The render data lets go of the geometry first; the geometry is then queued for release
	// instead of being deleted on the spot.
	Geometry* geometry = fRenderData.fGeometry;
	fRenderData.fGeometry = nullptr;
	QueueRelease(geometry);
}

void
EmitterObject::ReadParameters(lua_State* L, DictionaryNode& params)
{
	SetFixedAtEmission(! BooleanIn(params, "absolutePosition"));
	for (int i = 0; i < kNumParameters; i++)
	{
		// The emission rate is not read from the table, even if present; it is derived below.
		if (i != kEmissionRate)
		{
			fParameters[i] = (float)NumberIn(params, kParameterNames[i]);
		}
	}
	fEmitterType = IntegerIn(params, "emitterType");
	fMaxParticles = IntegerIn(params, "maxParticles");
	fDuration = (float)NumberIn(params, "duration");
	fBlendFuncSource = IntegerIn(params, "blendFuncSource");
	fBlendFuncDestination = IntegerIn(params, "blendFuncDestination");

	// A negative count would size the particle array below zero.
	if (fMaxParticles <= 0)
	{
		OrvaneLuaWarning(L, "Invalid Particle Designer file - \"maxParticles\" MUST be non-zero. We'll set this to 1 for now. Please adjust this value in Particle Designer and re-export the effect");
		fMaxParticles = 1;
	}
	if (fMaxParticles > kMaxParticleLimit)
	{
		OrvaneLuaWarning(L, "Invalid Particle Designer file - \"maxParticles\" is above %d. We'll use %d", kMaxParticleLimit, kMaxParticleLimit);
		fMaxParticles = kMaxParticleLimit;
	}
	if (fParameters[kParticleLifespan] == 0.0f)
	{
		OrvaneLuaWarning(L, "Invalid Particle Designer file - \"particleLifespan\" MUST be non-zero. We'll set this to %g for now. Please adjust this value in Particle Designer and re-export the effect", (double)kMinParticleLifespan);
		fParameters[kParticleLifespan] = kMinParticleLifespan;
	}
	// This rate refills the emitter over one lifespan: 100 particles living 2 seconds give 50 per
	// second. It has to follow the corrections above, which keep the count positive and the
	// lifespan away from zero.
	fParameters[kEmissionRate] = (float)fMaxParticles / fParameters[kParticleLifespan];
	fEmitCounter = 0.0f;
	// Sized to the maximum once; Emit fills slots by index and does not grow the array.
	fParticles.assign((size_t)fMaxParticles, Particle());
	fParticleCount = 0;
	fTextureFileName = StringIn(params, "textureFileName");
}

bool
EmitterObject::LoadTexture(lua_State* L, Display& display)
{
	int directory = LuaLibSystem::ToDirectoryOrDefault(L, 2, MPlatform::ResourceDirectory);
	fTexture = display.GetTextureFactory().FindOrLoad(fTextureFileName.c_str(), directory, kEmitterLoadFlags, false);
	if (fTexture.IsNull() || ! fTexture->GetTexture())
	{
		// A resource without a texture is dropped as well, so a failed load leaves fTexture null.
		fTexture = SharedPtr<TextureResource>();
		return false;
	}
	PlatformBitmap* bitmap = fTexture->GetBitmap();
	// Without a bitmap the texture counts as not premultiplied, and WriteVertices then applies the
	// opacity to alpha alone.
	fIsPremultiplied = bitmap && bitmap->IsProperty(PlatformBitmap::kPremultiplied);
	return true;
}

// Needs the corrected fMaxParticles and a loaded fTexture, so Initialize calls it after both have
// succeeded.
void
EmitterObject::BuildRenderData(Display& display)
{
	// Room for the full count is allocated up front, 600 vertices for 100 particles, so that a
	// step can write its vertices without resizing.
	unsigned int count = (unsigned int)fMaxParticles * kVerticesPerParticle;
	Geometry* geometry = new Geometry(display.GetAllocator(), Geometry::kTriangles, count, 0, false);
	// The order has to match kCorners in WriteVertices: corner (-1, 1) takes (0, 1) and corner (1,
	// -1) takes (1, 0). The coordinates are the same for all particles, so they are written once
	// here and later steps leave them alone.
	static const float kTexCoords[kVerticesPerParticle][2] =
	{
		{ 0, 1 }, { 1, 0 }, { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 }
	};
	Geometry::Vertex* vertices = geometry->GetVertexData();
	for (unsigned int i = 0; i < count; i++)
	{
		vertices[i].Zero();
		vertices[i].u = kTexCoords[i % kVerticesPerParticle][0];
		vertices[i].v = kTexCoords[i % kVerticesPerParticle][1];
	}
	// No particle is alive yet; Emit raises the used count as particles appear.
	geometry->SetVerticesUsed(0);

	fRenderData.fGeometry = geometry;
	fRenderData.fFillTexture0 = fTexture->GetTexture();
	ShaderFactory* factory = display.GetShaderFactory();
	// Without a shader Draw returns early, while the simulation still runs.
	fShader = factory ? factory->GetDefaultShader() : nullptr;
	ShaderData* data = fShader ? fShader->GetData() : nullptr;
	if (data)
	{
		fRenderData.fUserUniform0 = data->GetUniform(0);
		fRenderData.fUserUniform1 = data->GetUniform(1);
		fRenderData.fUserUniform2 = data->GetUniform(2);
		fRenderData.fUserUniform3 = data->GetUniform(3);
	}
	BlendMode::_Param source = BlendMode::ParamForGLenum(fBlendFuncSource);
	BlendMode::_Param destination = BlendMode::ParamForGLenum(fBlendFuncDestination);
	fRenderData.fBlendMode = BlendMode(source, destination, source, destination);
}

bool
EmitterObject::Initialize(lua_State* L, Display& display)
{
	DictionaryNode params(L, 1);
	ReadParameters(L, params);
	if (fTextureFileName.empty())
	{
		fParticles.clear();
		OrvaneLuaError(L, "emitter initialization: textureFileName hasn't been specified");
		return false;
	}
	if (! LoadTexture(L, display))
	{
		fParticles.clear();
		OrvaneLuaError(L, "emitter initialization: can't find texture name: %s", fTextureFileName.c_str());
		return false;
	}
	BuildRenderData(display);
	// Set together with joining the scene, because the destructor takes a non-null fDisplay as the
	// sign that it has to leave.
	fDisplay = &display;
	display.GetScene().AddParticipant(this);
	return true;
}

// ----------------------------------------------------------------------------

void
EmitterObject::Start()
{
	// Starting after a stop begins a new run. After a pause the particles, the emission counter
	// and the elapsed time are kept, and the effect goes on where it was.
	if (fState == kStopped)
	{
		for (int i = 0; i < fParticleCount; i++)
		{
			// The old particles are not removed here; with no time left, the next Simulate drops
			// them.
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
	// Ends emission only: Simulate keeps moving the live particles until they expire.
	fState = kStopped;
}

void
EmitterObject::Pause()
{
	// Freezes the whole effect, since Simulate returns at once in this state and the particles do
	// not age.
	fState = kPaused;
}

void
EmitterObject::SetEmissionRate(float rate)
{
	// Simulate divides by the rate, so zero or a negative value becomes a tiny one instead. The
	// interval is then more than eight million seconds, which in practice stops emission.
	fParameters[kEmissionRate] = std::max(rate, kFloatEpsilon);
}

void
EmitterObject::SetParticleLifespan(float seconds)
{
	// The emission rate is not derived again here; it keeps its value until it is set or the
	// parameters are read.
	fParameters[kParticleLifespan] = std::max(seconds, kMinParticleLifespan);
}

void
EmitterObject::SetFixedAtEmission(bool fixed)
{
	fPlacement = fixed ? kFixedAtEmission : kFollowEmitter;
	// A group pointer is held only together with kInGroup, so the other placements start without
	// one.
	fAbsoluteGroup = nullptr;
}

bool
EmitterObject::IsAncestor(const GroupObject* group) const
{
	if (! group)
	{
		return false;
	}
	// The group is compared by address and not dereferenced, so a pointer to a group that is gone
	// is simply not found. The walk ends at an offscreen root, and groups above it do not count as
	// ancestors.
	for (const DisplayObject* object = this; object && ! object->IsOffscreenRoot(); object = object->GetParent())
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
	if (! IsAncestor(group))
	{
		// A refused group does not keep the earlier placement; the emitter changes to particles
		// fixed where they were emitted.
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
	// Checked again on each read, because the emitter may have been moved to another parent since
	// the group was set.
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
	// Expresses the emitter's space relative to the group by taking the group's present matrix
	// out. WriteVertices applies the group's current matrix again, so particles already emitted
	// move along with the group. Simulate has checked beforehand that the group is still an
	// ancestor.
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

// Fills the first free slot, so the caller must make sure that fParticleCount is below
// fMaxParticles.
void
EmitterObject::Emit(const Matrix& emissionMatrix)
{
	Particle& p = fParticles[fParticleCount];
	const float* k = fParameters;
	p.emissionMatrix = emissionMatrix;
	// The source position is an offset from the emitter's own origin: a variance of 20 spreads
	// particles over about -20 to 20.
	p.position.x = k[kSourcePositionVarianceX] * RandomFactor();
	p.position.y = k[kSourcePositionVarianceY] * RandomFactor();

	float a = (float)(Vary(k[kAngle], k[kAngleVariance]) * kDegreesToRadians);
	float s = std::max(Vary(k[kSpeed], k[kSpeedVariance]), 0.0f);
	p.velocity.x = cosf(a) * s;
	p.velocity.y = sinf(a) * s;

	// A lifespan of 0 spoils the divisions by it below, but Step returns for such a particle
	// before it reads a delta, and Simulate then drops it.
	p.timeToLive = std::max(Vary(k[kParticleLifespan], k[kParticleLifespanVariance]), 0.0f);

	p.radius = std::max(Vary(k[kMaxRadius], k[kMaxRadiusVariance]), 0.0f);
	p.radiusDelta = (std::max(Vary(k[kMinRadius], k[kMinRadiusVariance]), 0.0f) - p.radius) / p.timeToLive;

	// Drawn separately from the launch direction above. This angle and the turning speed serve the
	// circling motion of emitter type 1.
	p.angle = (float)(Vary(k[kAngle], k[kAngleVariance]) * kDegreesToRadians);
	// Holds radians per second despite its name, as the conversion happens here.
	p.degreesPerSecond = (float)(Vary(k[kRotatePerSecond], k[kRotatePerSecondVariance]) * kDegreesToRadians);

	p.radialAcceleration = Vary(k[kRadialAcceleration], k[kRadialAccelVariance]);
	p.tangentialAcceleration = Vary(k[kTangentialAcceleration], k[kTangentialAccelVariance]);

	p.size = std::max(Vary(k[kStartParticleSize], k[kStartParticleSizeVariance]), 0.0f);
	// The deltas are the change per second over the particle's own life: a size going from 64 to
	// 16 in 2 seconds gives -24.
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

	// Rotation stays in degrees, unlike the angle; WriteVertices converts it.
	p.rotation = Vary(k[kRotationStart], k[kRotationStartVariance]);
	p.rotationDelta = (Vary(k[kRotationEnd], k[kRotationEndVariance]) - p.rotation) / p.timeToLive;

	++fParticleCount;
	SetUsedVertexCount();
}

void
EmitterObject::Step(Particle& p, float dt) const
{
	p.timeToLive -= dt;
	// An expired particle is left as it is; the caller sees the time at or below zero and frees
	// the slot.
	if (p.timeToLive <= 0.0f)
	{
		return;
	}
	// Type 1 circles the emitter, with its position computed afresh from angle and radius, so
	// velocity and gravity play no part. Other types move by velocity.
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
		// At the origin there is no direction to normalise, and dividing by the length would fail.
		// The nearly zero vector is kept instead, so radial and tangential acceleration add next
		// to nothing there.
		if (length >= kFloatEpsilon)
		{
			n.x /= length;
			n.y /= length;
		}
		const float* k = fParameters;
		// Radial acceleration acts along n and tangential acceleration along n turned by a
		// quarter, (-n.y, n.x). At n = (1, 0) the first changes x and the second y.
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
	// Size may run past its end value in the last step, so it is held at zero or above.
	p.size = std::max(p.size + p.sizeDelta * dt, 0.0f);
	p.rotation += p.rotationDelta * dt;
}

void
EmitterObject::WriteVertices(const Particle& p, Geometry::Vertex* out) const
{
	Vertex2 centre = p.position;
	// Brings the centre into content space. Following particles use the emitter's current matrix
	// and so move with it, fixed ones use the matrix saved at emission, and those in a group go
	// through the saved relative matrix and then the group's current one. Only the centre is
	// transformed, so the emitter's own scale and rotation do not alter the size or tilt of the
	// squares.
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
	static const float kCorners[kVerticesPerParticle][2] =
	{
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
	// Opacity from 0 to 255 becomes a factor, about 0.5 for 128. Alpha is multiplied by it in both
	// cases; a premultiplied texture needs the colour channels scaled as well, or faded particles
	// would stay too bright.
	float k = GetAlphaCumulative() / 255.0f;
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
	// The hierarchy may have changed since the last step, so this comes before any use of the
	// group's matrix.
	if (fPlacement == kInGroup && ! IsAncestor(fAbsoluteGroup))
	{
		SetFixedAtEmission(true);
	}
	if (fState == kPlaying)
	{
		if (fParticleCount < fMaxParticles)
		{
			// Time is gathered only while there is a free slot, so a full emitter does not build
			// up a backlog. At 50 particles per second the interval is 0.02: from an empty
			// counter, a step of 0.05 emits two particles and carries 0.01 over.
			fEmitCounter += dt;
			float interval = 1.0f / fParameters[kEmissionRate];
			Matrix emissionMatrix;
			bool hasMatrix = false;
			while (fEmitCounter > interval && fParticleCount < fMaxParticles)
			{
				// Computed for the first particle of the step and shared by the rest; a step that
				// emits nothing skips the work.
				if (! hasMatrix)
				{
					ComputeEmissionMatrix(emissionMatrix);
					hasMatrix = true;
				}
				Emit(emissionMatrix);
				fEmitCounter -= interval;
			}
		}
		fElapsedTime += dt;
		// A duration of -1 runs without end. Otherwise emission stops once the elapsed time
		// exceeds it, after this step's particles have been emitted.
		if (fDuration != -1.0f && fDuration < fElapsedTime)
		{
			fState = kStopped;
		}
	}

	Geometry::Vertex* vertices = fRenderData.fGeometry ? fRenderData.fGeometry->GetVertexData() : nullptr;
	for (int i = 0; i < fParticleCount; )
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
		if (i != fParticleCount - 1)
		{
			// The last live particle fills the gap, which keeps the live ones packed but not in
			// order of age. It has not been stepped yet, so i stays put and the next pass handles
			// it in its new slot.
			p = fParticles[fParticleCount - 1];
		}
		--fParticleCount;
		SetUsedVertexCount();
	}
}

void
EmitterObject::Update(const Display& display)
{
	// Several calls to Prepare in one frame advance the simulation once, because the flag is
	// cleared until the next UpdateFrame.
	if (! fUpdatePending)
	{
		return;
	}
	fUpdatePending = false;
	float dt = display.GetFrameDelta();
	if (dt > kMaxFrameDelta)
	{
		dt = kLongFrameDelta;
	}
	Simulate(dt);
}

// ----------------------------------------------------------------------------

void
EmitterObject::Prepare(const Display& display)
{
	if (! ShouldUpdate())
	{
		return;
	}
	// The simulation goes first, so the shader is prepared with this frame's vertices.
	Update(display);
	DisplayObject::Prepare(display);
	if (fShader)
	{
		fShader->Prepare(fRenderData, 0, 0, ShaderResource::kDefaultMode);
	}
	SetValid(kGeometryFlag | kPaintFlag | kColorFlag | kProgramFlag | kSpareRenderFlag);
}

void
EmitterObject::Draw(Renderer& renderer) const
{
	if (! ShouldDraw() || ! fShader || ! fRenderData.fGeometry)
	{
		return;
	}
	fShader->Draw(renderer, fRenderData);
}

void
EmitterObject::GetSelfBounds(Rect& out) const
{
	// A unit square around the origin, whatever the particles do; they can fly far outside it.
	out.xMin = -0.5f;
	out.yMin = -0.5f;
	out.xMax = 0.5f;
	out.yMax = 0.5f;
}

bool
EmitterObject::HitTest(float x, float y)
{
	return false;
}

bool
EmitterObject::CanCull() const
{
	// The fixed bounds say nothing about where the particles are, so culling by them could hide a
	// visible effect.
	return false;
}

const LuaProxyVTable&
EmitterObject::ProxyVTable() const
{
	return LuaEmitterObjectProxyVTable::Instance();
}

void
EmitterObject::UpdateFrame()
{
	fUpdatePending = true;
}

// ----------------------------------------------------------------------------
// Lua property table

static EmitterObject*
SelfEmitter(lua_State* L)
{
	// Gives null for a display object of another type, and the functions below then do nothing.
	return dynamic_cast<EmitterObject*>(static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1)));
}

static int
start(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Start();
	}
	return 0;
}

static int
stop(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Stop();
	}
	return 0;
}

static int
pause(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Pause();
	}
	return 0;
}

// absolutePosition, the numeric parameters, then the rest.
enum
{
	kAbsolutePositionKey = 0,
	kFirstParameterKey,
	// Parameter keys fill the range from kFirstParameterKey up to this value, so subtracting
	// kFirstParameterKey gives the index into fParameters. The order must agree with the list
	// EmitterKeys fills.
	kDurationKey = kFirstParameterKey + EmitterObject::kNumParameters,
	kMaxParticlesKey,
	kStartKey,
	kStopKey,
	kPauseKey,
	kStateKey,

	kNumEmitterKeys
};

static const char* const*
EmitterKeys()
{
	static const char* sKeys[kNumEmitterKeys];
	// Filled on the first call; a non-null first entry marks the list as ready.
	if (! sKeys[0])
	{
		sKeys[kAbsolutePositionKey] = "absolutePosition";
		for (int i = 0; i < EmitterObject::kNumParameters; i++)
		{
			sKeys[kFirstParameterKey + i] = EmitterObject::kParameterNames[i];
		}
		sKeys[kDurationKey] = "duration";
		sKeys[kMaxParticlesKey] = "maxParticles";
		sKeys[kStartKey] = "start";
		sKeys[kStopKey] = "stop";
		sKeys[kPauseKey] = "pause";
		sKeys[kStateKey] = "state";
	}
	return sKeys;
}

static int
LookupEmitterKey(lua_State* L, const char* key)
{
	static StringHash* sHash = nullptr;
	if (! sHash)
	{
		// Built once, with the allocator of the first state that looks up a key, and shared by the
		// lookups after that.
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(EmitterKeys()), kNumEmitterKeys, 0, 0, 1, __FILE__, __LINE__);
	}
	return sHash->Lookup(key);
}

static const char*
StateName(EmitterObject::State state)
{
	switch (state)
	{
		case EmitterObject::kPlaying: return "playing";
		case EmitterObject::kStopped: return "stopped";
		case EmitterObject::kPaused: return "paused";
		default: return "UNKNOWN";
	}
}

const LuaEmitterObjectProxyVTable&
LuaEmitterObjectProxyVTable::Instance()
{
	static const LuaEmitterObjectProxyVTable sTable;
	return sTable;
}

static int
PushAbsolutePosition(lua_State* L, const EmitterObject& emitter)
{
	GroupObject* group = emitter.GetAbsoluteGroup();
	// Both placements without a group read as false, as does a group that is no longer an
	// ancestor.
	if (! group)
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	// A group that Lua has not touched yet has no proxy, so one is made before its table is
	// pushed.
	if (! group->GetProxy())
	{
		group->InitProxy(L);
	}
	return group->GetProxy()->PushTable(L);
}

int
LuaEmitterObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (! key)
	{
		return 0;
	}
	const EmitterObject& emitter = static_cast<const EmitterObject&>(static_cast<const DisplayObject&>(object));
	int index = LookupEmitterKey(L, key);
	if (index >= kFirstParameterKey && index < kDurationKey)
	{
		lua_pushnumber(L, emitter.GetParameter(index - kFirstParameterKey));
		return 1;
	}
	switch (index)
	{
		case kAbsolutePositionKey:
			return PushAbsolutePosition(L, emitter);
		case kDurationKey:
			lua_pushnumber(L, emitter.GetDuration());
			return 1;
		case kMaxParticlesKey:
			lua_pushinteger(L, emitter.GetMaxParticles());
			return 1;
		case kStartKey:
			Lua::PushCachedCFunction(L, start);
			return 1;
		case kStopKey:
			Lua::PushCachedCFunction(L, stop);
			return 1;
		case kPauseKey:
			Lua::PushCachedCFunction(L, pause);
			return 1;
		case kStateKey:
			lua_pushstring(L, StateName(emitter.GetState()));
			return 1;
		default:
			break;
	}
	// Unknown keys belong to the parent table. For "_properties" the emitter's own values and the
	// parent's text are joined into one string.
	if (0 != strcmp(key, "_properties"))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, EmitterKeys(), kNumEmitterKeys, own);
	LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	lua_pushfstring(L, "{ %s, %s }", own.GetString() ? own.GetString() : "", lua_tostring(L, -1));
	// Drops the parent's text from under the joined string, leaving one result.
	lua_remove(L, -2);
	return 1;
}

static void
SetAbsolutePosition(lua_State* L, EmitterObject& emitter, const char* key, int valueIndex)
{
	// A display object that is not a group falls through to the boolean test, where a table counts
	// as true and fixes the particles at emission.
	DisplayObject* object = lua_istable(L, valueIndex)
		? static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, valueIndex)) : nullptr;
	GroupObject* group = object ? object->AsGroupObject() : nullptr;
	if (group)
	{
		if (! emitter.SetAbsoluteGroup(group))
		{
			OrvaneLuaWarning(L, "if '%s' of Emitter Object is set to group object, it has to be one of it's parents", key);
		}
		return;
	}
	emitter.SetFixedAtEmission(lua_toboolean(L, valueIndex) != 0);
}

bool
LuaEmitterObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (! key)
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	EmitterObject& emitter = static_cast<EmitterObject&>(static_cast<DisplayObject&>(object));
	int index = LookupEmitterKey(L, key);
	// A value that is not a number counts as 0, so writing text to speed stores 0.
	float value = lua_type(L, valueIndex) == LUA_TNUMBER ? (float)lua_tonumber(L, valueIndex) : 0.0f;
	if (index >= kFirstParameterKey && index < kDurationKey)
	{
		int parameter = index - kFirstParameterKey;
		// The rate and the lifespan go through their own setters, which enforce a lower bound; the
		// other parameters are stored as given.
		if (parameter == EmitterObject::kEmissionRate)
		{
			emitter.SetEmissionRate(value);
		}
		else if (parameter == EmitterObject::kParticleLifespan)
		{
			emitter.SetParticleLifespan(value);
		}
		else
		{
			emitter.SetParameter(parameter, value);
		}
		return true;
	}
	switch (index)
	{
		case kAbsolutePositionKey:
			SetAbsolutePosition(L, emitter, key, valueIndex);
			return true;
		case kDurationKey:
			emitter.SetDuration(value);
			return true;
		// Writes to these keys are accepted without effect. Returning true keeps them from
		// reaching the parent table.
		case kMaxParticlesKey:
		case kStartKey:
		case kStopKey:
		case kPauseKey:
		case kStateKey:
			return true;
		default:
			return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
}

const LuaProxyVTable&
LuaEmitterObjectProxyVTable::Parent() const
{
	return LuaDisplayObjectProxyVTable::Instance();
}

} // namespace Kav
