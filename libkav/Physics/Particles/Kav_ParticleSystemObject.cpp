/*
 * Keeps a vertex buffer in step with the particles of a solver that the physics world creates and
 * destroys. Each update fetches the solver through GetSolver, which checks the stored world serial
 * before giving out the raw pointer, and then rewrites six vertices per particle with place,
 * colour and alpha. The destructor goes through the same check, so a system whose world has gone
 * is not destroyed a second time.
 */
#include "Kav_ParticleSystemObject.h"

#include "Kav_Display.h"
#include "Kav_ParticleSolver.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_Scene.h"
#include "Kav_TextureResource.h"

#include "Kav_BlendMode.h"
#include "Kav_Geometry.h"
#include "Kav_RenderTypes.h"
#include "Kav_Renderer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <string.h>
#include <string>
#include <vector>

namespace Kav
{

ParticleSystemObject::ParticleSystemObject() :
	ParticleDisplayObject(false),
	fPixelsPerMetre(1.0f),
	fMetresPerPixel(1.0f),
	fImageRadiusX(1.0f),
	fImageRadiusY(1.0f),
	fPhysicsWorld(nullptr),
	fWorldSerial(0),
	fSolver(nullptr)
{
	SetTypeName(kParticleSystemObjectName);
}

ParticleSystemObject::~ParticleSystemObject()
{
	ParticleSolver* solver = GetSolver();
	if (solver)
	{
		fPhysicsWorld->DestroyParticleSystem(solver);
	}
}

ParticleSolver*
ParticleSystemObject::GetSolver() const
{
	// A live world is not enough: after a stop and restart fSolver would still point into the
	// earlier one, which only the serial reveals.
	if (!fSolver || !fPhysicsWorld || !fPhysicsWorld->GetWorld() || fPhysicsWorld->GetWorldSerial() != fWorldSerial)
	{
		return nullptr;
	}
	return fSolver;
}

// ----------------------------------------------------------------------------

void
ParticleSystemObject::UpdateVertices()
{
	Geometry* geometry = fRenderData.fGeometry;
	ParticleSolver* solver = GetSolver();
	if (!geometry)
	{
		return;
	}
	int count = solver ? solver->GetCount() : 0;
	unsigned int needed = (unsigned int)count * kVerticesPerParticle;
	static const float kCorners[kVerticesPerParticle][2] = {
		{ -1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 }
	};
	// Growth at least doubles the buffer: 96 vertices held and 102 needed (17 particles) gives
	// 192.
	if (geometry->GetVerticesAllocated() < needed)
	{
		unsigned int old = geometry->GetVerticesAllocated();
		geometry->Resize(std::max(needed, 2 * old), true);
		ResetVertices(geometry->GetVertexData(), old, geometry->GetVerticesAllocated());
	}
	geometry->SetVerticesUsed(needed);
	Geometry::Vertex* out = geometry->GetVertexData();
	const Matrix& matrix = GetContentMatrix();
	for (int i = 0; i < count; i++, out += kVerticesPerParticle)
	{
		const b2Vec2& p = solver->GetPosition(i);
		Vertex2 m = { p.x * fPixelsPerMetre, p.y * fPixelsPerMetre };
		matrix.Apply(m);
		// The corners are added after the matrix, so the squares move with the object but do not
		// turn or scale.
		for (int k = 0; k < kVerticesPerParticle; k++)
		{
			out[k].x = m.x + kCorners[k][0] * fImageRadiusX;
			out[k].y = m.y + kCorners[k][1] * fImageRadiusY;
		}
		const uint8_t* c = solver->GetColor(i);
		RGBA rgba = { c[0], c[1], c[2], c[3] };
		rgba.ModulateAlpha(GetAlphaCumulative());
		// Must follow ModulateAlpha, since the colour is multiplied by the final alpha.
		if (fIsPremultiplied)
		{
			rgba.PremultiplyAlpha();
		}
		Geometry::Vertex::SetColor4ub(kVerticesPerParticle, out, rgba.r, rgba.g, rgba.b, rgba.a);
	}
}

void
ParticleSystemObject::UpdateParticles(const Display& display)
{
	UpdateVertices();
}

const LuaProxyVTable&
ParticleSystemObject::ProxyVTable() const
{
	return LuaParticleSystemObjectProxyVTable::Instance();
}

} // namespace Kav
