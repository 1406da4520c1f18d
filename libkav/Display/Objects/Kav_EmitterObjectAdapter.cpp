/*
 * Builds a working emitter from a Lua table. Initialize has ReadParameters copy and correct the
 * values and size the pool, then checks the texture name, finds the texture, creates the render
 * data and attaches the object. A failure along the way empties the pool and returns false before
 * the emitter has been attached.
 */
#include "Kav_EmitterObject.h"

#include "Kav_Display.h"
#include "Kav_Lua.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MPlatform.h"
#include "Kav_ValueNode.h"

#include "Kav_LuaLog.h"

#include "lua.h"

#include <math.h>

// The emitter read from its Lua parameter table.
namespace Kav
{

// Far above any real effect; stops a bad file sizing arrays from a huge count.
static const int kMaxParticleLimit = 65536;

static const int kEmitterLoadFlags = 10;

// Values of the wrong kind read as absent.
static double
NumberIn(DictionaryNode& params, const char* key)
{
	ValueNode* node = params.GetValue(key);
	if (!node)
	{
		return 0.0;
	}
	// The type is tested before the cast because static_cast does not verify it.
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
	return Lua::ToInt(NumberIn(params, key), 0);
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

void
EmitterObject::ReadParameters(lua_State* L, DictionaryNode& params)
{
	// The flag is inverted: true makes particles follow the emitter, while false or a missing key
	// leaves them where they were born.
	SetFixedAtEmission(!BooleanIn(params, "absolutePosition"));
	for (int i = 0; i < kNumParameters; i++)
	{
		// The rate is not taken from the table but derived below, once the count and lifespan have
		// been corrected.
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
	// Spreads the pool over one lifespan: 100 particles living 2 seconds give 50 per second, about
	// enough to keep the pool full. The zero check above has to run first, or this would divide by
	// zero.
	fParameters[kEmissionRate] = (float)fMaxParticles / fParameters[kParticleLifespan];
	fEmitCounter = 0.0f;
	// Replaces any earlier particles with blank ones; the count must go back to 0 with them. The
	// corrected maximum is needed here, since Emit indexes up to it.
	fParticles.assign((size_t)fMaxParticles, Particle());
	fParticleCount = 0;
	fTextureFileName = StringIn(params, "textureFileName");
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
	// The name comes from the caller's table, so it is checked before it is used for a lookup.
	// This branch adds no error of its own.
	if (LuaDirectory::RefusesFileName(L, "display.newEmitter()", fTextureFileName.data(), fTextureFileName.size()))
	{
		fParticles.clear();
		return false;
	}
	// Without a directory argument the texture is looked for in the resource directory.
	int directory = LuaDirectory::ToDirectoryOrDefault(L, 2, MPlatform::ResourceDirectory);
	if (!FindTexture(display, fTextureFileName.c_str(), directory, kEmitterLoadFlags))
	{
		fParticles.clear();
		OrvaneLuaError(L, "emitter initialization: can't find texture name: %s", fTextureFileName.c_str());
		return false;
	}
	// Relies on the final particle maximum and blend factors from ReadParameters. Attaching comes
	// last so that only a fully built emitter joins the display.
	BuildRenderData(display);
	Attach(display);
	return true;
}

} // namespace Kav
