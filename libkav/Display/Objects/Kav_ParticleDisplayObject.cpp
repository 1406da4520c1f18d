/*
 * Holds the texture, render data and frame scheduling that particle objects share, while a
 * subclass writes the vertices. Setup runs in order: FindTexture, then UseDefaultShader, which
 * needs the texture found, and Attach to join the scene's frame updates. From then on UpdateFrame
 * only raises a pending mark, and the next Prepare that may update turns it into one
 * UpdateParticles call.
 */
#include "Kav_ParticleDisplayObject.h"

#include "Kav_Display.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Scene.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_Renderer.h"

namespace Kav
{

ParticleDisplayObject::ParticleDisplayObject(bool drawsWhenEmpty) :
	DisplayObject(),
	fUpdatePending(false),
	fDrawsWhenEmpty(drawsWhenEmpty),
	fIsPremultiplied(false),
	fTexture(),
	fRenderData(),
	fShader(nullptr),
	fDisplay(nullptr)
{
}

ParticleDisplayObject::~ParticleDisplayObject()
{
	// The display is set only by Attach, so an object that never attached has no participation to
	// withdraw.
	if (fDisplay)
	{
		fDisplay->GetScene().RemoveParticipant(this);
	}
	Geometry* geometry = fRenderData.fGeometry;
	// The render data lets go of the geometry before it is queued for release.
	fRenderData.fGeometry = nullptr;
	QueueRelease(geometry);
}

bool
ParticleDisplayObject::FindTexture(Display& display, const char* name, int directory, int flags)
{
	fTexture = display.GetTextureFactory().FindOrLoad(name, directory, flags, false);
	// A resource without a texture counts as missing too, and is dropped so that fTexture is null
	// after each failure.
	if (fTexture.IsNull() || !fTexture->GetTexture())
	{
		fTexture = SharedPtr<TextureResource>();
		return false;
	}
	PlatformBitmap* bitmap = fTexture->GetBitmap();
	fIsPremultiplied = bitmap && bitmap->IsProperty(PlatformBitmap::kPremultiplied);
	return true;
}

void
ParticleDisplayObject::UseDefaultShader(Display& display, Geometry* geometry)
{
	fRenderData.fGeometry = geometry;
	// Dereferences fTexture, so FindTexture must have returned true first.
	fRenderData.fFillTexture0 = fTexture->GetTexture();
	ShaderFactory* factory = display.GetShaderFactory();
	fShader = factory ? factory->GetDefaultShader() : nullptr;
	ShaderData* data = fShader ? fShader->GetData() : nullptr;
	if (data)
	{
		fRenderData.fUserUniform0 = data->GetUniform(0);
		fRenderData.fUserUniform1 = data->GetUniform(1);
		fRenderData.fUserUniform2 = data->GetUniform(2);
		fRenderData.fUserUniform3 = data->GetUniform(3);
	}
}

void
ParticleDisplayObject::Attach(Display& display)
{
	fDisplay = &display;
	display.GetScene().AddParticipant(this);
}

void
ParticleDisplayObject::ResetVertices(Geometry::Vertex* vertices, unsigned int from, unsigned int to)
{
	static const float kTexCoords[kVerticesPerParticle][2] = {
		{ 0, 1 }, { 1, 0 }, { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 }
	};
	// The index counts from the start of the array, so a range may begin inside a particle: vertex
	// 8 takes corner 8 % 6 = 2, which is (0, 0). The two triangles share the diagonal from (0, 1)
	// to (1, 0).
	for (unsigned int i = from; i < to; i++)
	{
		vertices[i].Zero();
		vertices[i].u = kTexCoords[i % kVerticesPerParticle][0];
		vertices[i].v = kTexCoords[i % kVerticesPerParticle][1];
	}
}

void
ParticleDisplayObject::Prepare(const Display& display)
{
	if (!ShouldUpdate())
	{
		return;
	}
	if (fUpdatePending)
	{
		// Cleared before the call, so a request raised during UpdateParticles survives to the next
		// Prepare. While ShouldUpdate is false the mark stays set, and several frames collapse
		// into one update.
		fUpdatePending = false;
		UpdateParticles(display);
	}
	DisplayObject::Prepare(display);
	if (fShader)
	{
		fShader->Prepare(fRenderData, 0, 0, ShaderResource::kDefaultMode);
	}
	SetValid(kGeometryFlag | kPaintFlag | kColorFlag | kProgramFlag | kSpareRenderFlag);
}

void
ParticleDisplayObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw() || !fShader || !fRenderData.fGeometry)
	{
		return;
	}
	if (!fDrawsWhenEmpty && fRenderData.fGeometry->GetVerticesUsed() == 0)
	{
		return;
	}
	fShader->Draw(renderer, fRenderData);
}

void
ParticleDisplayObject::GetSelfBounds(Rect& out) const
{
	// A fixed unit square around the origin, whatever the particles' positions; CanCull returns
	// false because these bounds say nothing about where particles are drawn.
	out.xMin = -0.5f;
	out.yMin = -0.5f;
	out.xMax = 0.5f;
	out.yMax = 0.5f;
}

bool
ParticleDisplayObject::HitTest(float x, float y)
{
	return false;
}

bool
ParticleDisplayObject::CanCull() const
{
	return false;
}

void
ParticleDisplayObject::UpdateFrame()
{
	fUpdatePending = true;
}

const LuaProxyVTable&
LuaParticleDisplayObjectProxyVTable::Parent() const
{
	return LuaDisplayObjectProxyVTable::Instance();
}

} // namespace Kav
