/*
 * Gives effects their node class: Clone is overridden so that a copy stays a ShaderComposite,
 * where the base would make a plain Shader.
 */
#include "Kav_ShaderComposite.h"

#include "Kav_ShaderData.h"

namespace Kav
{

ShaderComposite::ShaderComposite(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data)
:	Shader(allocator, resource, data)
{
}

Shader* ShaderComposite::Clone(Kav_Allocator* allocator) const
{
	ShaderData* data = GetData();
	return new ShaderComposite(allocator, GetResource(), data ? data->Clone(allocator) : NULL);
}

} // namespace Kav
