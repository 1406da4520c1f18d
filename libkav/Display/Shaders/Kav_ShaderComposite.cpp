#include "Kav_ShaderComposite.h"

#include "Kav_LuaUserdataProxy.h"
#include "Kav_OffscreenPassBatch.h"
#include "Kav_ShaderCompositeAdapter.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderProxy.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Renderer.h"

#include <stdio.h>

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
	fGraphRoot(false)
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
		OffscreenPassBatch* batch = GetPassBatch();
		if (!batch || !batch->DidRunPasses(const_cast<ShaderComposite*>(this)))
		{
			RenderToTexture(renderer, *fQuad);
		}
		// The object's own record: a lent input target changes between frames.
		UpdateInputTextures(const_cast<RenderData&>(data));
	}
	Shader::Draw(renderer, data);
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
