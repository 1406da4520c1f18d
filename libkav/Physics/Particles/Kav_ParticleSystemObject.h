#ifndef Kav_ParticleSystemObject_H
#define Kav_ParticleSystemObject_H

#include "Kav_ParticleDisplayObject.h"

#include <stdint.h>

namespace Kav
{

class Display;
class ParticleSolver;
class PhysicsWorld;

// A display object owning one particle system of the physics world and
// drawing every particle as a textured square. Lua works in content pixels,
// the solver in metres. After physics.stop() the system is gone: the object
// stays on screen, inert.
class ParticleSystemObject : public ParticleDisplayObject
{
	public:
		ParticleSystemObject();
		virtual ~ParticleSystemObject();

	public:
		// Reads the table at argument 1, makes the system and loads the
		// texture; raises the Lua error of what failed.
		void Initialize(lua_State* L, Display& display);

		// Null once the world the system lived in is gone.
		ParticleSolver* GetSolver() const;
		float GetPixelsPerMetre() const { return fPixelsPerMetre; }
		float GetImageRadius() const { return fImageRadiusX; }
		void SetImageRadius(float pixels) { fImageRadiusX = fImageRadiusY = pixels; }

	public:
		virtual const LuaProxyVTable& ProxyVTable() const override;

	protected:
		virtual void UpdateParticles(const Display& display) override;

	private:
		void ReadDrawingKeys(lua_State* L);
		void UpdateVertices();

	private:
		float fPixelsPerMetre;
		float fMetresPerPixel;
		float fImageRadiusX;
		float fImageRadiusY;
		PhysicsWorld* fPhysicsWorld;
		uint32_t fWorldSerial;
		ParticleSolver* fSolver;
};

// The particle system's properties and methods before the display object's.
class LuaParticleSystemObjectProxyVTable : public LuaParticleDisplayObjectProxyVTable
{
	public:
		static const LuaParticleSystemObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;

	protected:
		LuaParticleSystemObjectProxyVTable() {}
};

} // namespace Kav

#endif
