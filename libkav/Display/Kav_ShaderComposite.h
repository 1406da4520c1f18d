#ifndef Kav_ShaderComposite_H
#define Kav_ShaderComposite_H

#include "Kav_Shader.h"

namespace Kav
{

// The node of an effect. Without inputs, which is every single-pass effect,
// it draws like the base shader.
class ShaderComposite : public Shader
{
	public:
		ShaderComposite(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data);

	public:
		virtual Shader* Clone(Kav_Allocator* allocator) const;
};

} // namespace Kav

#endif
