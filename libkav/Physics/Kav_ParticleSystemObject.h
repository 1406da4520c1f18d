#ifndef Kav_ParticleSystemObject_H
#define Kav_ParticleSystemObject_H

#include "Kav_DisplayObject.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MFrameParticipant.h"
#include "Kav_SharedPtr.h"

#include "Kav_RenderData.h"

#include <stdint.h>

namespace Kav
{

class Display;
class ParticleSolver;
class PhysicsWorld;
class Shader;
class TextureResource;

// A display object owning one particle system of the physics world and
// drawing every particle as a textured square. Lua works in content pixels,
// the solver in metres. After physics.stop() the system is gone: the object
// stays on screen, inert.
class ParticleSystemObject : public DisplayObject, public MFrameParticipant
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
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool HitTest(float x, float y) override;
		virtual bool CanCull() const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;

		// MFrameParticipant
		virtual void UpdateFrame() override;

	private:
		void ReadDrawingKeys(lua_State* L);
		void UpdateVertices();

	private:
		bool fNeedsGeometryUpdate;
		float fPixelsPerMetre;
		float fMetresPerPixel;
		float fImageRadiusX;
		float fImageRadiusY;
		PhysicsWorld* fPhysicsWorld;
		uint32_t fWorldSerial;
		ParticleSolver* fSolver;
		SharedPtr<TextureResource> fTexture;
		bool fIsPremultiplied;
		RenderData fRenderData;
		Shader* fShader;
		Display* fDisplay;
};

// The particle system's properties and methods before the display object's.
class LuaParticleSystemObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		static const LuaParticleSystemObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;
		virtual int HotValueForKey(lua_State*, const MLuaProxyOwner&, const char*) const override { return 0; }
		virtual bool SetHotValueForKey(lua_State*, MLuaProxyOwner&, const char*, int) const override { return false; }

	protected:
		LuaParticleSystemObjectProxyVTable() {}
};

} // namespace Kav

#endif
