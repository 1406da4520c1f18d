/*
 * Passes graph calls on to a target node that can be swapped, holding it through a shared pointer.
 * Without a target, the forwarded actions do nothing and the queries report no texture, not live
 * and no inputs.
 */
#include "Kav_ShaderProxy.h"

#include <stdio.h>

namespace Kav
{

ShaderProxy::ShaderProxy(Kav_Allocator* allocator) :
	Shader(allocator, SharedPtr<ShaderResource>(), NULL),
	fTarget()
{
}

void
ShaderProxy::Log(std::string prefix, bool last) const
{
	printf("%sShaderProxy::Log(%p)\n", prefix.c_str(), (const void*)this);
	if (fTarget.NotNull())
	{
		fTarget->Log(prefix, last);
	}
}

void
ShaderProxy::PrepareOffscreen(const TextureInfo& info, const RenderData& data)
{
	if (fTarget.NotNull())
	{
		fTarget->PrepareOffscreen(info, data);
	}
}

Texture*
ShaderProxy::GetOffscreenTexture() const
{
	return fTarget.NotNull() ? fTarget->GetOffscreenTexture() : NULL;
}

void
ShaderProxy::RenderToTexture(Renderer& renderer, Geometry& geometry) const
{
	if (fTarget.NotNull())
	{
		fTarget->RenderToTexture(renderer, geometry);
	}
}

void
ShaderProxy::CreateOffscreenTarget(const TextureInfo& info)
{
	if (fTarget.NotNull())
	{
		fTarget->CreateOffscreenTarget(info);
	}
}

void
ShaderProxy::CollectPasses(std::vector<const Shader*>& passes) const
{
	if (fTarget.NotNull())
	{
		// The target decides which passes to add; the proxy does not add itself to the list.
		fTarget->CollectPasses(passes);
	}
}

bool
ShaderProxy::IsLive() const
{
	return fTarget.NotNull() && fTarget->IsLive();
}

bool
ShaderProxy::HasStampedInputs() const
{
	// A missing target counts as stamped, unlike the other queries, which answer false or null.
	// ShaderInput does the same for a null texture.
	return fTarget.IsNull() || fTarget->HasStampedInputs();
}

bool
ShaderProxy::HasInputs() const
{
	return fTarget.NotNull() && fTarget->HasInputs();
}

} // namespace Kav
