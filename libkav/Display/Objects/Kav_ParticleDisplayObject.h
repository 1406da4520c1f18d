#ifndef Kav_ParticleDisplayObject_H
#define Kav_ParticleDisplayObject_H

#include "Kav_DisplayObject.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MFrameParticipant.h"
#include "Kav_SharedPtr.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"

namespace Kav
{

class Display;
class Shader;
class TextureResource;

// What the emitter and the physics particle system share: each particle a
// textured square of six vertices in one triangle list, drawn by the default
// shader, rebuilt at most once a frame.
class ParticleDisplayObject : public DisplayObject, public MFrameParticipant
{
	public:
		static const int kVerticesPerParticle = 6;

	public:
		virtual ~ParticleDisplayObject();

	protected:
		// drawsWhenEmpty: whether a frame with no particles still reaches the shader.
		explicit ParticleDisplayObject(bool drawsWhenEmpty);

		// Loads the particles' texture; false (and no texture) when it is missing.
		bool FindTexture(Display& display, const char* name, int directory, int flags);
		// Draws geometry with the texture through the default shader.
		void UseDefaultShader(Display& display, Geometry* geometry);
		// Starts the once-a-frame updates.
		void Attach(Display& display);
		// Clears vertices [from, to) and gives them their corner's texture coordinates.
		static void ResetVertices(Geometry::Vertex* vertices, unsigned int from, unsigned int to);

		// Called from Prepare on frames after UpdateFrame.
		virtual void UpdateParticles(const Display& display) = 0;

	public:
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool HitTest(float x, float y) override;
		virtual bool CanCull() const override;

		// MFrameParticipant
		virtual void UpdateFrame() override;

	protected:
		bool fUpdatePending;
		bool fDrawsWhenEmpty;
		bool fIsPremultiplied;
		SharedPtr<TextureResource> fTexture;
		RenderData fRenderData;
		Shader* fShader;
		Display* fDisplay;
};

// The particle objects' own keys come before the display object's; none is hot.
class LuaParticleDisplayObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		virtual const LuaProxyVTable& Parent() const override;
		virtual int HotValueForKey(lua_State*, const MLuaProxyOwner&, const char*) const override { return 0; }
		virtual bool SetHotValueForKey(lua_State*, MLuaProxyOwner&, const char*, int) const override { return false; }

	protected:
		LuaParticleDisplayObjectProxyVTable() {}
};

} // namespace Kav

#endif
