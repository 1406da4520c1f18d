// A shader keeps, between calls, its parameter block and the paint and root
// it is reached from, and as a node of a multi-pass effect its own draw
// record (made on first need) and its result (fResult, see
// OffscreenResult). fOffscreenPrepared is set from the moment the own
// record's program was set until the next offscreen pass; a node without a
// known size (fResult.HasInfo) runs no pass.

#include "Kav_Shader.h"

#include "Kav_MPaintObserver.h"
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

Shader::Shader(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data) :
	fResource(resource),
	fAllocator(allocator),
	fData(data),
	fCategory(resource.NotNull() ? resource->GetCategory() : ShaderName::kCategoryDefault),
	fPaint(NULL),
	fRoot(NULL),
	fRenderData(NULL),
	fResult(allocator, resource.NotNull() ? resource->GetTargetPool() : NULL),
	fOffscreenPrepared(false)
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
	fResult.Release(observer);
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

Texture*
Shader::GetOffscreenTexture() const
{
	return fResult.GetTexture();
}

// A target has the size first asked for, for the node's life.
void
Shader::CreateOffscreenTarget(const TextureInfo& info)
{
	fResult.SetInfo(info);
	fResult.Ensure(IsLive());
}

bool
Shader::CanKeepResultInSlot() const
{
	return fResult.CanTakeSlot() && !IsLive();
}

bool
Shader::PlaceResult(bool inPage, uint32_t borderX, uint32_t borderY) const
{
	return fResult.Place(inPage && CanKeepResultInSlot(), borderX, borderY, IsLive());
}

const OffscreenSlot*
Shader::GetResultSlot(uint32_t& x, uint32_t& y) const
{
	return fResult.GetSlot(x, y);
}

bool
Shader::GetResultSize(uint32_t& width, uint32_t& height) const
{
	width = fResult.GetInfo().fWidth;
	height = fResult.GetInfo().fHeight;
	return fResult.HasInfo();
}

void
Shader::CollectPasses(std::vector<const Shader*>& passes) const
{
	if (fResult.HasInfo())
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
	if (!fResult.HasInfo() || !fRenderData)
	{
		return false;
	}
	fResult.Ensure(IsLive());
	UpdateInputTextures(*fRenderData);
	if (KeepsLastResult(renderer, geometry))
	{
		return false;
	}
	DrawPass(renderer, geometry, restoreTarget);
	// The first pass gave the target its GPU object: what it drew from is
	// known from now on.
	if (CanKeepResult(renderer))
	{
		AppendResultKey(renderer, geometry, fResult.StartKey());
		fResult.Keep();
	}
	else
	{
		fResult.Forget();
	}
	return true;
}

void
Shader::DrawPass(Renderer& renderer, Geometry& geometry, bool restoreTarget) const
{
	Renderer::TargetState previous;
	renderer.SaveTargetState(previous);

	int w = (int)fResult.GetInfo().fWidth;
	int h = (int)fResult.GetInfo().fHeight;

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

	OffscreenTarget* into = fResult.BeginPass();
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
	fResult.EndPass(renderer, *into);

	if (!restoreTarget)
	{
		return;
	}
	renderer.RestoreTargetState(previous);
}

bool
Shader::KeepsLastResult(const Renderer& renderer, const Geometry& geometry) const
{
	if (!CanKeepResult(renderer))
	{
		fResult.Forget();
		return false;
	}
	AppendResultKey(renderer, geometry, fResult.StartKey());
	return fResult.Holds();
}

// Time-driven kernels draw something new every frame; an input whose
// pixels change out of sight (a canvas, a snapshot, video) has no stamp; a
// target without its GPU object lost its pixels; a debug cap on draws may
// have dropped the pass.
bool
Shader::CanKeepResult(const Renderer& renderer) const
{
	if (fResource.IsNull() || fResource->IsTimeDependent() || fResource->ReadsTime() || !fResult.CanKeep()
		|| renderer.GetMaximumRenderDataCount() != 0xFFFFFFFF)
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

// Everything the pass reads besides the renderer's fixed offscreen state
// and the result's own place.
void
Shader::AppendResultKey(const Renderer& renderer, const Geometry& geometry, std::vector<uint64_t>& key) const
{
	key.push_back(Bits(fRenderData->fProgram));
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
