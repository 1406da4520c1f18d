#include "Kav_Shader.h"

#include "Kav_MPaintObserver.h"
#include "Kav_OffscreenAtlas.h"
#include "Kav_OffscreenTargetPool.h"
#include "Kav_Paint.h"
#include "Kav_ShaderData.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_RenderMath.h"
#include "Kav_Renderer.h"
#include "Kav_TextureVolatile.h"
#include "Kav_Uniform.h"

#include <stdio.h>
#include <string.h>

namespace Kav
{

namespace
{

// Hands a renderer object to the observer's release queue (a frame in
// flight may still name it), or deletes it when nothing ever drew with it.
void
Release(MPaintObserver* observer, CPUResource* resource)
{
	if (!resource)
	{
		return;
	}
	if (observer)
	{
		observer->QueueRelease(resource);
	}
	else
	{
		delete resource;
	}
}

} // namespace

Shader::Shader(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data) :
	fResource(resource),
	fAllocator(allocator),
	fData(data),
	fCategory(resource.NotNull() ? resource->GetCategory() : ShaderName::kCategoryDefault),
	fPaint(NULL),
	fTargetInfo(),
	fHasTargetInfo(false),
	fTarget(NULL),
	fSlot(NULL),
	fSlotBorderX(0),
	fSlotBorderY(0),
	fWantedBorderX(0),
	fWantedBorderY(0),
	fWantsSlot(false),
	fSlotRefused(false),
	fSlotQuad(NULL),
	fCopyData(NULL),
	fTargetLent(false),
	fLentFrame(0),
	fRoot(NULL),
	fRenderData(NULL),
	fOffscreenPrepared(false),
	fResultKey(),
	fKeyScratch()
{
	if (data)
	{
		data->SetOwner(this);
	}
}

Shader::~Shader()
{
	Paint* paint = FindPaint();
	MPaintObserver* observer = paint ? paint->GetObserver() : NULL;
	if (fData)
	{
		fData->ReleaseUniforms(observer);
		delete fData;
	}
	OffscreenTargetPool* pool = GetTargetPool();
	FreeSlot();
	delete fSlotQuad;
	delete fCopyData;
	if (pool && fTarget)
	{
		// A lent target is the pool's again at the next frame anyway.
		if (!fTargetLent)
		{
			pool->GiveBack(fTarget);
		}
	}
	else if (fTarget)
	{
		Release(observer, fTarget->fFrameBuffer);
		Release(observer, fTarget->fTexture);
		delete fTarget;
	}
	delete fRenderData;
}

Paint*
Shader::FindPaint() const
{
	for (const Shader* shader = this; shader; shader = shader->fRoot)
	{
		if (shader->fPaint)
		{
			return shader->fPaint;
		}
	}
	return NULL;
}

const char*
Shader::GetResourceName() const
{
	return fResource.NotNull() ? fResource->GetName() : "";
}

OffscreenTargetPool*
Shader::GetTargetPool() const
{
	return fResource.NotNull() ? fResource->GetTargetPool() : NULL;
}

OffscreenPassBatch*
Shader::GetPassBatch() const
{
	return fResource.NotNull() ? fResource->GetPassBatch() : NULL;
}

bool
Shader::IsLive() const
{
	return fResource.NotNull() && (fResource->IsTimeDependent() || fResource->ReadsTime());
}

Shader*
Shader::Clone(Kav_Allocator* allocator) const
{
	return new Shader(allocator, fResource, fData ? fData->Clone(allocator) : NULL);
}

void
Shader::Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode)
{
	data.fProgram = fResource.NotNull() ? fResource->GetProgram(mode) : NULL;
}

void
Shader::Draw(Renderer& renderer, const RenderData& data) const
{
	renderer.TallyTimeDependency(fResource.NotNull() && fResource->IsTimeDependent());
	renderer.Insert(&data);
}

void
Shader::Log(std::string prefix, bool last) const
{
	printf("Shader::Log(%p)::(Effect:%s)\n", (const void*)this, GetResourceName());
}

void
Shader::SetUserUniforms(RenderData& data) const
{
	Uniform** slots[] = { &data.fUserUniform0, &data.fUserUniform1, &data.fUserUniform2, &data.fUserUniform3 };
	for (int i = 0; i < 4; ++i)
	{
		*slots[i] = fData ? fData->GetUniform(i) : NULL;
	}
}

RenderData&
Shader::PrepareOwnRenderData()
{
	if (!fRenderData)
	{
		fRenderData = new RenderData();
	}
	if (!fOffscreenPrepared)
	{
		fRenderData->fProgram = fResource.NotNull() ? fResource->GetProgram(ShaderResource::kDefaultMode) : NULL;
		fOffscreenPrepared = true;
	}
	return *fRenderData;
}

void
Shader::PrepareOffscreen(const TextureInfo& info, const RenderData& data)
{
	PrepareOwnRenderData();
}

// A lent target from an earlier frame may be another node's by now.
Texture*
Shader::GetOffscreenTexture() const
{
	if (fSlot)
	{
		return fSlot->fPage->fTexture;
	}
	if (!fTarget)
	{
		return NULL;
	}
	if (fTargetLent)
	{
		OffscreenTargetPool* pool = GetTargetPool();
		if (!pool || pool->GetFrame() != fLentFrame)
		{
			return NULL;
		}
	}
	return fTarget->fTexture;
}

// A target has the size first asked for, for the node's life.
void
Shader::CreateOffscreenTarget(const TextureInfo& info)
{
	if (!fHasTargetInfo)
	{
		fTargetInfo = info;
		fHasTargetInfo = true;
	}
	EnsureTarget();
}

// An object's result must last until the object is drawn, later in the same
// frame's recording, and into later frames only when it may be reused
// there: a live node (its result changes every frame) borrows a target for
// the frame, any other keeps one. Outside a pool (a bare resource) the node
// makes its own.
void
Shader::EnsureTarget() const
{
	if (!fHasTargetInfo)
	{
		return;
	}
	OffscreenTargetPool* pool = GetTargetPool();
	if (!pool)
	{
		if (!fTarget)
		{
			fTarget = OffscreenTargetPool::NewTarget(fAllocator, fTargetInfo);
		}
		return;
	}
	if (IsLive())
	{
		FreeSlot();
		if (fTarget && fTargetLent && fLentFrame == pool->GetFrame())
		{
			return;
		}
		if (fTarget && !fTargetLent)
		{
			pool->GiveBack(fTarget);
		}
		fTarget = pool->Lend(fTargetInfo);
		fTargetLent = true;
		fLentFrame = pool->GetFrame();
		fResultKey.clear();
	}
	else if (fWantsSlot && !fSlotRefused && EnsureSlot(*pool))
	{
		if (fTarget && !fTargetLent)
		{
			pool->GiveBack(fTarget);
		}
		fTarget = NULL;
		fTargetLent = false;
	}
	else
	{
		// Asked again only when the output node asks for another border.
		fSlotRefused = fWantsSlot;
		FreeSlot();
		if (!fTarget || fTargetLent)
		{
			fTarget = pool->Take(fTargetInfo);
			fTargetLent = false;
			fResultKey.clear();
		}
	}
}

// A slot that still fits keeps its place with a new border; the pass draws
// again either way, as the border is part of what it draws.
bool
Shader::EnsureSlot(OffscreenTargetPool& pool) const
{
	if (fSlot && fSlotBorderX == fWantedBorderX && fSlotBorderY == fWantedBorderY)
	{
		return true;
	}
	uint32_t width = fTargetInfo.fWidth + 2 * fWantedBorderX;
	uint32_t height = fTargetInfo.fHeight + 2 * fWantedBorderY;
	if (!fSlot || !OffscreenAtlas::Fits(*fSlot, width, height))
	{
		FreeSlot();
		fSlot = pool.GetAtlas().Allocate(fTargetInfo, width, height);
	}
	fResultKey.clear();
	if (!fSlot)
	{
		return false;
	}
	fSlotBorderX = fWantedBorderX;
	fSlotBorderY = fWantedBorderY;
	return true;
}

void
Shader::FreeSlot() const
{
	if (!fSlot)
	{
		return;
	}
	OffscreenTargetPool* pool = GetTargetPool();
	if (pool)
	{
		pool->GetAtlas().Free(fSlot);
	}
	fSlot = NULL;
	fResultKey.clear();
}

bool
Shader::CanKeepResultInSlot() const
{
	OffscreenTargetPool* pool = GetTargetPool();
	return pool && pool->GetAtlas().GetCopyProgram() && !IsLive();
}

bool
Shader::PlaceResult(bool inPage, uint32_t borderX, uint32_t borderY) const
{
	bool wants = inPage && CanKeepResultInSlot();
	if (wants == fWantsSlot && (!wants || (borderX == fWantedBorderX && borderY == fWantedBorderY)))
	{
		return false;
	}
	fWantsSlot = wants;
	fWantedBorderX = wants ? borderX : 0;
	fWantedBorderY = wants ? borderY : 0;
	fSlotRefused = false;
	EnsureTarget();
	return fHasTargetInfo;
}

const OffscreenSlot*
Shader::GetResultSlot(uint32_t& x, uint32_t& y) const
{
	if (!fSlot)
	{
		return NULL;
	}
	x = fSlot->fX + fSlotBorderX;
	y = fSlot->fY + fSlotBorderY;
	return fSlot;
}

bool
Shader::GetResultSize(uint32_t& width, uint32_t& height) const
{
	width = fTargetInfo.fWidth;
	height = fTargetInfo.fHeight;
	return fHasTargetInfo;
}

Texture*
Shader::GetResultTexture() const
{
	if (fSlot)
	{
		return fSlot->fPage->fTexture;
	}
	return fTarget ? fTarget->fTexture : NULL;
}

void
Shader::CollectPasses(std::vector<const Shader*>& passes) const
{
	if (fHasTargetInfo)
	{
		passes.push_back(this);
	}
}

// A target whose inputs, parameters and program did not change since its
// last pass keeps that pass's pixels: the pass, and the two target switches
// around it, are skipped. Each pass gives the target a new content stamp,
// so the nodes that read it see the change.
void
Shader::RenderToTexture(Renderer& renderer, Geometry& geometry) const
{
	RunPass(renderer, geometry, true);
}

bool
Shader::RunPass(Renderer& renderer, Geometry& geometry, bool restoreTarget) const
{
	fOffscreenPrepared = false;
	if (!fHasTargetInfo || !fRenderData)
	{
		return false;
	}
	EnsureTarget();
	UpdateInputTextures(*fRenderData);
	if (KeepsLastResult(renderer, geometry))
	{
		return false;
	}
	DrawPass(renderer, geometry, restoreTarget);
	GetResultTexture()->TouchContent();
	// The first pass gave the target its GPU object: what it drew from is
	// known from now on.
	if (CanKeepResult(renderer))
	{
		BuildResultKey(renderer, geometry, fResultKey);
	}
	else
	{
		fResultKey.clear();
	}
	return true;
}

void
Shader::DrawPass(Renderer& renderer, Geometry& geometry, bool restoreTarget) const
{
	Renderer::TargetState previous;
	renderer.SaveTargetState(previous);

	int w = (int)fTargetInfo.fWidth;
	int h = (int)fTargetInfo.fHeight;

	if (UsesUniforms())
	{
		SetUserUniforms(*fRenderData);
	}
	else if (fData)
	{
		const float* values = fData->GetVertexData();
		Geometry::Vertex* vertices = geometry.GetVertexData();
		for (unsigned int i = 0, count = geometry.GetVerticesUsed(); i < count; ++i)
		{
			vertices[i].ux = values[0];
			vertices[i].uy = values[1];
			vertices[i].uz = values[2];
			vertices[i].uw = values[3];
		}
	}
	fRenderData->fGeometry = &geometry;

	// A result kept in a slot is drawn as into a target of its own, into a
	// scratch target of the pool, and copied from there: the same pixels,
	// whatever the kernel reads of its place in the target.
	OffscreenTargetPool* pool = fSlot ? GetTargetPool() : NULL;
	OffscreenTarget* into = fTarget;
	if (pool)
	{
		TextureInfo scratch = fTargetInfo;
		scratch.fFilter = Texture::kNearest;
		into = pool->Take(scratch);
	}
	float view[16];
	float projection[16];
	CreateViewMatrix(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, view);
	CreateOrthoMatrix(0.0f, (float)w, 0.0f, (float)h, 0.0f, 1.0f, projection);
	renderer.SetFrameBufferObject(into->fFrameBuffer);
	renderer.PushMaskCount();
	renderer.SetFrustum(view, projection);
	renderer.SetViewport(0, 0, w, h);
	renderer.Clear(0.0f, 0.0f, 0.0f, 0.0f);
	renderer.Insert(fRenderData);
	renderer.PopMaskCount();
	if (pool)
	{
		CopyIntoSlot(renderer, *into->fTexture);
		// The stream draws in order: the next pass may take it at once.
		pool->GiveBack(into);
	}

	if (!restoreTarget)
	{
		return;
	}
	renderer.RestoreTargetState(previous);
}

// The copy covers the slot's whole view, its border too, and draws without
// blending: no clear is needed, and the page's other slots are left alone.
void
Shader::CopyIntoSlot(Renderer& renderer, Texture& scratch) const
{
	OffscreenTargetPool* pool = GetTargetPool();
	int w = (int)fTargetInfo.fWidth;
	int h = (int)fTargetInfo.fHeight;
	int bx = (int)fSlotBorderX;
	int by = (int)fSlotBorderY;
	if (!fCopyData)
	{
		fCopyData = new RenderData();
		fCopyData->fBlendEquation = RenderTypes::kDisabledEquation;
	}
	fCopyData->fProgram = pool->GetAtlas().GetCopyProgram();
	fCopyData->fFillTexture0 = &scratch;
	fCopyData->fGeometry = &BuildSlotQuad(w, h);

	float view[16];
	float projection[16];
	CreateViewMatrix(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, view);
	CreateOrthoMatrix((float)-bx, (float)(w + bx), (float)-by, (float)(h + by), 0.0f, 1.0f, projection);
	renderer.SetFrameBufferObject(fSlot->fPage->fFrameBuffer);
	renderer.PushMaskCount();
	renderer.SetFrustum(view, projection);
	renderer.SetViewport((int)fSlot->fX, (int)fSlot->fY, w + 2 * bx, h + 2 * by);
	renderer.Insert(fCopyData);
	renderer.PopMaskCount();
}

// The result's quad first, then the eight quads of the border, joined into
// one strip by doubled vertices. The scratch target is sampled at its
// nearest texel: inside, each pixel takes its own texel; a border quad's
// coordinates stay on the centre of the edge texel beside it, so the border
// repeats the edge as a clamped texture of its own would.
Geometry&
Shader::BuildSlotQuad(int width, int height) const
{
	if (!fSlotQuad)
	{
		fSlotQuad = new Geometry(fAllocator, Geometry::kTriangleStrip, 52, 0, false);
	}
	static const unsigned char kWhite[4] = { 255, 255, 255, 255 };
	static const float kNoUserData[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	float w = (float)width, h = (float)height;
	float bx = (float)fSlotBorderX, by = (float)fSlotBorderY;
	const float xs[4] = { -bx, 0.0f, w, w + bx };
	const float ys[4] = { -by, 0.0f, h, h + by };
	// By column and row: the first and last texel's centre on the border,
	// the coordinates' full run across the result.
	const float us[3][2] = { { 0.5f / w, 0.5f / w }, { 0.0f, 1.0f }, { 1.0f - 0.5f / w, 1.0f - 0.5f / w } };
	const float vs[3][2] = { { 0.5f / h, 0.5f / h }, { 0.0f, 1.0f }, { 1.0f - 0.5f / h, 1.0f - 0.5f / h } };
	// The result's own quad first.
	static const int kCells[9][2] = { { 1, 1 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 } };

	fSlotQuad->SetVerticesUsed(0);
	for (const auto& cell : kCells)
	{
		int column = cell[0], row = cell[1];
		Geometry::Vertex corners[4];
		for (int k = 0; k < 4; ++k)
		{
			// Strip order: (left, bottom), (left, top), (right, bottom), (right, top).
			int i = k / 2, j = k % 2;
			corners[k].Set(xs[column + i], ys[row + j], us[column][i], vs[row][j], kWhite, kNoUserData);
			corners[k].z = 0.0f;
			corners[k].q = 1.0f;
		}
		if (fSlotQuad->GetVerticesUsed() > 0)
		{
			Geometry::Vertex previous = fSlotQuad->GetVertexData()[fSlotQuad->GetVerticesUsed() - 1];
			fSlotQuad->Append(previous);
			fSlotQuad->Append(corners[0]);
		}
		for (const Geometry::Vertex& corner : corners)
		{
			fSlotQuad->Append(corner);
		}
	}
	return *fSlotQuad;
}

bool
Shader::KeepsLastResult(const Renderer& renderer, const Geometry& geometry) const
{
	if (!CanKeepResult(renderer))
	{
		fResultKey.clear();
		return false;
	}
	BuildResultKey(renderer, geometry, fKeyScratch);
	bool same = fKeyScratch == fResultKey;
	fResultKey.swap(fKeyScratch);
	return same;
}

// Time-driven kernels draw something new every frame; an input whose
// pixels change out of sight (a canvas, a snapshot, video) has no stamp; a
// target without its GPU object lost its pixels; a debug cap on draws may
// have dropped the pass.
bool
Shader::CanKeepResult(const Renderer& renderer) const
{
	if (fResource.IsNull() || fResource->IsTimeDependent() || fResource->ReadsTime() || fTargetLent)
	{
		return false;
	}
	if (!GetResultTexture()->GetGPUResource() || renderer.GetMaximumRenderDataCount() != 0xFFFFFFFF)
	{
		return false;
	}
	const Texture* inputs[2] = { fRenderData->fFillTexture0, fRenderData->fFillTexture1 };
	for (int i = 0; i < 2; ++i)
	{
		if (inputs[i] && inputs[i]->GetContentStamp() == 0)
		{
			return false;
		}
	}
	return true;
}

namespace
{

uint64_t
Bits(float value)
{
	uint32_t bits;
	memcpy(&bits, &value, sizeof(bits));
	return bits;
}

uint64_t
Bits(const void* pointer)
{
	return (uint64_t)(uintptr_t)pointer;
}

} // namespace

// Everything the pass reads besides the renderer's fixed offscreen state.
void
Shader::BuildResultKey(const Renderer& renderer, const Geometry& geometry, std::vector<uint64_t>& key) const
{
	key.clear();
	key.push_back(Bits(fRenderData->fProgram));
	key.push_back(Bits(GetResultTexture()->GetGPUResource()));
	key.push_back(fSlot ? (uint64_t)fSlot->fX << 32 | fSlot->fY : 0);
	key.push_back(fSlot ? (uint64_t)fSlotBorderX << 32 | fSlotBorderY : 0);
	key.push_back(renderer.GetWireframeEnabled() ? 1 : 0);
	key.push_back(Bits(renderer.GetContentScaleX()));
	key.push_back(Bits(renderer.GetContentScaleY()));
	const Texture* inputs[2] = { fRenderData->fFillTexture0, fRenderData->fFillTexture1 };
	for (int i = 0; i < 2; ++i)
	{
		const Texture* input = inputs[i];
		key.push_back(input ? input->GetContentStamp() : 0);
		key.push_back(input ? ((uint64_t)input->GetFilter() << 32 | (uint64_t)input->GetWrapX() << 16 | (uint64_t)input->GetWrapY()) : 0);
		key.push_back(input && input->IsContentScaled() ? 1 : 0);
	}
	const Geometry::Vertex* vertices = geometry.GetVertexData();
	unsigned int count = geometry.GetVerticesUsed();
	key.push_back(count);
	for (unsigned int i = 0; vertices && i < count; ++i)
	{
		key.push_back(Bits(vertices[i].x) << 32 | Bits(vertices[i].y));
		key.push_back(Bits(vertices[i].u) << 32 | Bits(vertices[i].v));
	}
	if (UsesUniforms())
	{
		for (int i = 0; i < 4; ++i)
		{
			const Uniform* uniform = fData ? fData->GetUniform(i) : NULL;
			key.push_back(Bits(uniform));
			for (uint32_t k = 0, n = uniform ? uniform->GetNumValues() : 0; k < n; ++k)
			{
				key.push_back(Bits(uniform->GetData()[k]));
			}
		}
	}
	else if (fData)
	{
		const float* values = fData->GetVertexData();
		for (int i = 0; i < 4; ++i)
		{
			key.push_back(Bits(values[i]));
		}
	}
}

int
Shader::PushProxy(lua_State* L)
{
	if (!fData)
	{
		return 0;
	}
	fData->PushProxy(L);
	return 1;
}

void
Shader::DetachProxy()
{
	if (fData)
	{
		fData->DetachProxy();
	}
}

bool
Shader::UsesUniforms() const
{
	return fResource.NotNull() && fResource->UsesUniforms();
}

} // namespace Kav
