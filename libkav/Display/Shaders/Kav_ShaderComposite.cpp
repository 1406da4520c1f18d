#include "Kav_ShaderComposite.h"

#include "Kav_LuaUserdataProxy.h"
#include "Kav_OffscreenAtlas.h"
#include "Kav_OffscreenPassBatch.h"
#include "Kav_ShaderCompositeAdapter.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderProxy.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Renderer.h"
#include "Kav_TextureVolatile.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace Kav
{

ShaderComposite::ShaderComposite(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data) :
	Shader(allocator, resource, data),
	fBatchNotedFrame(0),
	fBatchRanFrame(0),
	fProxy(NULL),
	fProxyState(NULL),
	fNodes(),
	fInput1(),
	fInput2(),
	fOwnedNodes(),
	fQuad(NULL),
	fGraphRoot(false),
	fPageData(),
	fPageGeometry(NULL)
{
}

// The child nodes go with the input references, while this node, through
// which they find the paint's release queue, still exists.
ShaderComposite::~ShaderComposite()
{
	OffscreenPassBatch* batch = GetPassBatch();
	if (batch)
	{
		batch->Forget(this);
	}
	delete fQuad;
	delete fPageGeometry;
	fNodes.clear();
	LuaUserdataProxy* proxy = fProxy;
	if (proxy)
	{
		proxy->Invalidate(fProxyState);
	}
	fInput1 = SharedPtr<Shader>();
	fInput2 = SharedPtr<Shader>();
	fOwnedNodes.clear();
}

Shader*
ShaderComposite::Clone(Kav_Allocator* allocator) const
{
	ShaderData* data = GetData();
	return new ShaderComposite(allocator, GetResource(), data ? data->Clone(allocator) : NULL);
}

void
ShaderComposite::UpdateQuad(uint32_t width, uint32_t height)
{
	if (!fQuad)
	{
		fQuad = new Geometry(GetAllocator(), Geometry::kTriangleStrip, 4, 0, false);
	}
	static const unsigned char kWhite[4] = { 255, 255, 255, 255 };
	static const float kNoUserData[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	float w = (float)width;
	float h = (float)height;
	const float corners[4][4] = {
		{ 0.0f, 0.0f, 0.0f, 0.0f },
		{ 0.0f, h, 0.0f, 1.0f },
		{ w, 0.0f, 1.0f, 0.0f },
		{ w, h, 1.0f, 1.0f }
	};
	fQuad->SetVerticesUsed(0);
	for (int i = 0; i < 4; ++i)
	{
		Geometry::Vertex vertex;
		vertex.Set(corners[i][0], corners[i][1], corners[i][2], corners[i][3], kWhite, kNoUserData);
		vertex.z = 0.0f;
		vertex.q = 1.0f;
		fQuad->Append(vertex);
	}
}

void
ShaderComposite::Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode)
{
	if (HasInputs())
	{
		Texture* texture = data.fFillTexture0;
		TextureInfo info = {
			texture ? texture->GetWidth() : 1,
			texture ? texture->GetHeight() : 1,
			texture ? texture->GetFormat() : Texture::kRGBA,
			texture ? texture->GetFilter() : Texture::kLinear,
			Texture::_Wrap(0)
		};
		UpdateQuad(info.fWidth, info.fHeight);
		PlaceInputResult(data, true);
		PrepareOffscreen(info, data);
	}
	Shader::Prepare(data, width, height, mode);
	if (fInput1.NotNull())
	{
		data.fFillTexture0 = fInput1->GetOffscreenTexture();
	}
	if (fInput2.NotNull())
	{
		data.fFillTexture1 = fInput2->GetOffscreenTexture();
	}
}

void
ShaderComposite::Draw(Renderer& renderer, const RenderData& data) const
{
	if (fQuad && HasInputs())
	{
		// A result that moved draws again, even when the batch ran the passes.
		// Wireframes and a debug cap on draws, which counts the copies into
		// the slots, keep the targets of their own.
		bool debugging = renderer.GetWireframeEnabled() || renderer.GetMaximumRenderDataCount() != 0xFFFFFFFF;
		bool moved = PlaceInputResult(data, !debugging);
		OffscreenPassBatch* batch = GetPassBatch();
		if (!batch || !batch->DidRunPasses(const_cast<ShaderComposite*>(this)) || moved)
		{
			RenderToTexture(renderer, *fQuad);
		}
		// The object's own record: a lent input target changes between frames.
		UpdateInputTextures(const_cast<RenderData&>(data));
		if (DrawFromPage(renderer, data))
		{
			return;
		}
	}
	Shader::Draw(renderer, data);
}

// The kernel reads the result at the record's texture coordinates, all
// inside the result, and (for the built-in blurs) as many texels beyond
// them along one axis as floor(blurSize) / 2, up to the kernel's 64, where
// a clamped texture of its own would give its edge; the page repeats the
// edge that far, and a texel more for the linear filter. A record whose
// coordinates leave the result (a moved or scaled fill) or that sits on
// the GPU keeps the target of its own, and so does an input whose target
// size is not the quad's (a paint texture that grew after the first pass).
bool
ShaderComposite::ChoosePage(const RenderData& data, uint32_t& borderX, uint32_t& borderY) const
{
	const SharedPtr<ShaderResource>& resource = GetResource();
	ShaderResource::SampleReach reach = resource.NotNull() ? resource->GetSampleReach() : ShaderResource::kReachUnknown;
	const Geometry* geometry = data.fGeometry;
	if (reach == ShaderResource::kReachUnknown || fInput1.IsNull() || fInput2.NotNull() || !fQuad
		|| !geometry || geometry->GetStoredOnGPU() || geometry->GetVerticesUsed() == 0)
	{
		return false;
	}
	uint32_t width = 0, height = 0;
	const Geometry::Vertex* corner = fQuad->GetVerticesUsed() == 4 ? fQuad->GetVertexData() + 3 : NULL;
	if (fInput1->GetResultSize(width, height) && (!corner || corner->x != (float)width || corner->y != (float)height))
	{
		return false;
	}
	if (!fInput1->CanKeepResultInSlot())
	{
		return false;
	}
	const float kMaxSamples = 64.0f;
	float samples = 0.0f;
	const Geometry::Vertex* vertices = geometry->GetVertexData();
	for (unsigned int i = 0, count = geometry->GetVerticesUsed(); i < count; ++i)
	{
		const Geometry::Vertex& vertex = vertices[i];
		float u = vertex.u / vertex.q;
		float v = vertex.v / vertex.q;
		if (!(vertex.q > 0.0f && u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
		{
			return false;
		}
		if (reach != ShaderResource::kReachNone)
		{
			// NaN and infinity never end the kernel's loop early.
			float size = vertex.ux;
			float n = size < 2.0f * kMaxSamples + 2.0f ? floorf(floorf(size) / 2.0f) : kMaxSamples;
			samples = n > samples ? n : samples;
		}
	}
	borderX = 1 + (reach == ShaderResource::kReachAcross ? (uint32_t)samples : 0);
	borderY = 1 + (reach == ShaderResource::kReachDown ? (uint32_t)samples : 0);
	return true;
}

bool
ShaderComposite::PlaceInputResult(const RenderData& data, bool pagesAllowed) const
{
	if (fInput1.IsNull())
	{
		return false;
	}
	uint32_t borderX = 0, borderY = 0;
	bool inPage = pagesAllowed && ChoosePage(data, borderX, borderY);
	return fInput1->PlaceResult(inPage, borderX, borderY);
}

// Texture coordinates divided by q in the fragment stage move with q:
// (x q + u w) / page over q is (x + u / q w) / page.
bool
ShaderComposite::DrawFromPage(Renderer& renderer, const RenderData& data) const
{
	uint32_t x = 0, y = 0, width = 0, height = 0;
	const OffscreenSlot* slot = fInput1.NotNull() ? fInput1->GetResultSlot(x, y) : NULL;
	if (!slot || !data.fGeometry || !fInput1->GetResultSize(width, height))
	{
		return false;
	}
	const Geometry& in = *data.fGeometry;
	unsigned int count = in.GetVerticesUsed();
	unsigned int indexCount = in.GetIndicesUsed();
	if (!fPageGeometry)
	{
		fPageGeometry = new Geometry(GetAllocator(), in.GetPrimitiveType(), count, indexCount, false);
	}
	else if (fPageGeometry->GetVerticesAllocated() < count || fPageGeometry->GetIndicesAllocated() < indexCount)
	{
		fPageGeometry->Resize(count, indexCount, false);
	}
	fPageGeometry->SetPrimitiveType(in.GetPrimitiveType());
	float page = (float)slot->fPage->fInfo.fWidth;
	float left = (float)x, bottom = (float)y;
	float w = (float)width, h = (float)height;
	const Geometry::Vertex* source = in.GetVertexData();
	Geometry::Vertex* out = fPageGeometry->GetVertexData();
	for (unsigned int i = 0; i < count; ++i)
	{
		out[i] = source[i];
		out[i].u = (left * source[i].q + source[i].u * w) / page;
		out[i].v = (bottom * source[i].q + source[i].v * h) / page;
	}
	if (indexCount)
	{
		memcpy(fPageGeometry->GetIndexData(), in.GetIndexData(), indexCount * sizeof(uint16_t));
	}
	fPageGeometry->SetVerticesUsed(count);
	fPageGeometry->SetIndicesUsed(indexCount);
	fPageData = data;
	fPageData.fGeometry = fPageGeometry;
	fPageData.fFillTexture0 = slot->fPage->fTexture;
	Shader::Draw(renderer, fPageData);
	return true;
}

void
ShaderComposite::Log(std::string prefix, bool last) const
{
	printf("%sShaderComposite::Log(%p)::(Effect:%s)\n", prefix.c_str(), (const void*)this, GetResourceName());
	printf("%s%s", prefix.c_str(), last ? "\\-" : "|-");
	prefix += last ? "  " : "| ";
	printf("[%s %p] map_size:%d\n", GetResourceName(), (const void*)this, (int)fNodes.size());
	if (fInput1.NotNull())
	{
		fInput1->Log(prefix, fInput1->HasInputs());
	}
	if (fInput2.NotNull())
	{
		fInput2->Log(prefix, fInput2->HasInputs());
	}
}

void
ShaderComposite::PrepareOffscreen(const TextureInfo& info, const RenderData& data)
{
	RenderData& own = PrepareOwnRenderData();
	SharedPtr<Shader> inputs[2] = { fInput1, fInput2 };
	for (int i = 0; i < 2; ++i)
	{
		if (inputs[i].IsNull())
		{
			continue;
		}
		inputs[i]->PrepareOffscreen(info, data);
		inputs[i]->CreateOffscreenTarget(info);
		(i == 0 ? own.fFillTexture0 : own.fFillTexture1) = inputs[i]->GetOffscreenTexture();
	}
}

void
ShaderComposite::RenderToTexture(Renderer& renderer, Geometry& geometry) const
{
	if (fInput1.NotNull())
	{
		fInput1->RenderToTexture(renderer, geometry);
	}
	if (fInput2.NotNull())
	{
		fInput2->RenderToTexture(renderer, geometry);
	}
	Shader::RenderToTexture(renderer, geometry);
}

void
ShaderComposite::CollectPasses(std::vector<const Shader*>& passes) const
{
	if (fInput1.NotNull())
	{
		fInput1->CollectPasses(passes);
	}
	if (fInput2.NotNull())
	{
		fInput2->CollectPasses(passes);
	}
	Shader::CollectPasses(passes);
}

bool
ShaderComposite::IsLive() const
{
	return Shader::IsLive() || (fInput1.NotNull() && fInput1->IsLive()) || (fInput2.NotNull() && fInput2->IsLive());
}

bool
ShaderComposite::HasStampedInputs() const
{
	return (fInput1.IsNull() || fInput1->HasStampedInputs()) && (fInput2.IsNull() || fInput2->HasStampedInputs());
}

void
ShaderComposite::UpdateInputTextures(RenderData& data) const
{
	if (fInput1.NotNull())
	{
		data.fFillTexture0 = fInput1->GetOffscreenTexture();
	}
	if (fInput2.NotNull())
	{
		data.fFillTexture1 = fInput2->GetOffscreenTexture();
	}
}

// Only the node view goes: the root's parameter view is its block's own.
void
ShaderComposite::DetachProxy()
{
	fProxy = NULL;
	fProxyState = NULL;
}

bool
ShaderComposite::HasInputs() const
{
	return fInput1.NotNull() || fInput2.NotNull();
}

bool
ShaderComposite::IsSame(const Shader* other) const
{
	return other == this && !fNodes.empty();
}

void
ShaderComposite::SetInput(int index, const SharedPtr<Shader>& shader)
{
	if (fGraphRoot)
	{
		if (index != 0 && index != 1)
		{
			return;
		}
		ShaderProxy* proxy = dynamic_cast<ShaderProxy*>(FindNode(index == 0 ? "paint1" : "paint2"));
		if (proxy)
		{
			proxy->SetTarget(shader);
		}
		return;
	}
	if (index == 0)
	{
		fInput1 = shader;
	}
	else if (index == 1)
	{
		fInput2 = shader;
	}
}

void
ShaderComposite::AddNode(const std::string& name, Shader* shader)
{
	fNodes[name] = shader;
}

Shader*
ShaderComposite::FindNode(const std::string& name) const
{
	NodeMap::const_iterator it = fNodes.find(name);
	return it == fNodes.end() ? NULL : it->second;
}

} // namespace Kav
