#ifndef Kav_EmitterObject_H
#define Kav_EmitterObject_H

#include "Kav_ParticleDisplayObject.h"
#include "Kav_Vertex2.h"

#include <stdint.h>
#include <string>
#include <vector>

namespace Kav
{

class DictionaryNode;

// A display object that spawns, moves and draws textured particles from a
// parameter table in the usual exported emitter format. All live particles
// are one triangle list over one texture; the particle array and its
// geometry are allocated once at their final size.
class EmitterObject : public ParticleDisplayObject
{
	public:
		enum State
		{
			kPlaying = 0,
			kStopped,
			kPaused
		};

		// The numeric parameters in the order of the Lua property table.
		enum Parameter
		{
			kGravityX = 0,
			kGravityY,
			kStartColorRed,
			kStartColorGreen,
			kStartColorBlue,
			kStartColorAlpha,
			kStartColorVarianceRed,
			kStartColorVarianceGreen,
			kStartColorVarianceBlue,
			kStartColorVarianceAlpha,
			kFinishColorRed,
			kFinishColorGreen,
			kFinishColorBlue,
			kFinishColorAlpha,
			kFinishColorVarianceRed,
			kFinishColorVarianceGreen,
			kFinishColorVarianceBlue,
			kFinishColorVarianceAlpha,
			kStartParticleSize,
			kStartParticleSizeVariance,
			kFinishParticleSize,
			kFinishParticleSizeVariance,
			kMaxRadius,
			kMaxRadiusVariance,
			kMinRadius,
			kMinRadiusVariance,
			kRotatePerSecond,
			kRotatePerSecondVariance,
			kRotationStart,
			kRotationStartVariance,
			kRotationEnd,
			kRotationEndVariance,
			kSpeed,
			kSpeedVariance,
			kEmissionRate,
			kRadialAcceleration,
			kRadialAccelVariance,
			kTangentialAcceleration,
			kTangentialAccelVariance,
			kSourcePositionVarianceX,
			kSourcePositionVarianceY,
			kAngle,
			kAngleVariance,
			kParticleLifespan,
			kParticleLifespanVariance,

			kNumParameters
		};

		struct Particle
		{
				Matrix emissionMatrix;
				Vertex2 position;
				Vertex2 velocity;
				float color[4];
				float colorDelta[4];
				float rotation;
				float rotationDelta;
				float radialAcceleration;
				float tangentialAcceleration;
				float radius;
				float radiusDelta;
				float angle;
				float degreesPerSecond;
				float size;
				float sizeDelta;
				float timeToLive;
		};

		// Lua names of the parameters, indexed by Parameter.
		static const char* const kParameterNames[kNumParameters];
		// A lifespan of 0 would divide the emission rate by zero.
		static constexpr float kMinParticleLifespan = 0.05f;

	public:
		EmitterObject();
		virtual ~EmitterObject();

	public:
		// Reads the parameter table at argument 1 and the optional directory at
		// argument 2, loads the texture and registers with the scene. False
		// (with the error reported) leaves the object for the caller to delete.
		bool Initialize(lua_State* L, Display& display);
		// The parameter part of Initialize; warnings go through L.
		void ReadParameters(lua_State* L, DictionaryNode& params);

		// Advances by dt seconds: emission while playing, then every particle.
		void Simulate(float dt);

		void Start();
		void Stop();
		void Pause();

		void SetEmissionRate(float rate);
		void SetParticleLifespan(float seconds);

		float GetParameter(int index) const { return fParameters[index]; }
		void SetParameter(int index, float value) { fParameters[index] = value; }
		float GetDuration() const { return fDuration; }
		void SetDuration(float seconds) { fDuration = seconds; }
		int GetMaxParticles() const { return fMaxParticles; }
		int GetParticleCount() const { return fParticleCount; }
		const Particle& GetParticle(int index) const { return fParticles[index]; }
		State GetState() const { return fState; }
		float GetElapsedTime() const { return fElapsedTime; }

		// Follow the emitter (false) or stay where born (true).
		void SetFixedAtEmission(bool fixed);
		// Particles move with group, which must be an ancestor; false (and
		// the fixed-at-emission mode) otherwise.
		bool SetAbsoluteGroup(GroupObject* group);
		// The group of the group mode while it is still an ancestor, else null.
		GroupObject* GetAbsoluteGroup() const;

	public:
		virtual const LuaProxyVTable& ProxyVTable() const override;

	protected:
		virtual void UpdateParticles(const Display& display) override;

	private:
		enum Placement
		{
			kFollowEmitter = 0,
			kFixedAtEmission,
			kInGroup
		};

		void Emit(const Matrix& emissionMatrix);
		void Step(Particle& particle, float dt) const;
		void WriteVertices(const Particle& particle, Geometry::Vertex* out) const;
		bool IsAncestor(const GroupObject* group) const;
		void ComputeEmissionMatrix(Matrix& out) const;
		void SetUsedVertexCount();
		void BuildRenderData(Display& display);

	private:
		Placement fPlacement;
		// Compared by address only: it may be gone once it stops being an ancestor.
		GroupObject* fAbsoluteGroup;
		float fParameters[kNumParameters];
		int32_t fEmitterType;
		int32_t fMaxParticles;
		float fDuration;
		int32_t fBlendFuncSource;
		int32_t fBlendFuncDestination;
		float fEmitCounter;
		float fElapsedTime;
		std::string fTextureFileName;
		std::vector<Particle> fParticles;
		int32_t fParticleCount;
		State fState;
};

// The emitter's parameters and its start, stop and pause methods.
class LuaEmitterObjectProxyVTable : public LuaParticleDisplayObjectProxyVTable
{
	public:
		static const LuaEmitterObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;

	protected:
		LuaEmitterObjectProxyVTable() {}
};

} // namespace Kav

#endif
