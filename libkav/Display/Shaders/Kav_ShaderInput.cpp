/*
 * Stands in a shader graph for one of a paint's fill textures. PrepareOffscreen picks the texture
 * from the render data, and the texture and stamp queries then answer from that stored pointer.
 */
#include "Kav_ShaderInput.h"

#include "Kav_RenderData.h"
#include "Kav_Texture.h"

#include <stdio.h>

namespace Kav
{

ShaderInput::ShaderInput(Kav_Allocator* allocator, int index, const std::string& name) :
	Shader(allocator, SharedPtr<ShaderResource>(), NULL),
	fIndex(index),
	fName(name),
	fTexture(NULL)
{
}

Shader*
ShaderInput::Clone(Kav_Allocator* allocator) const
{
	// The copy starts with a null texture, so it needs its own PrepareOffscreen call before it can
	// give one.
	return new ShaderInput(allocator, fIndex, fName);
}

void
ShaderInput::Log(std::string prefix, bool last) const
{
	printf("%sShaderInput::Log(%p)::(InputSource:%s)\n", prefix.c_str(), (const void*)this, fName.c_str());
}

// "paint1" is the paint's texture; "paint2" the second paint of a composite.
void
ShaderInput::PrepareOffscreen(const TextureInfo& info, const RenderData& data)
{
	fTexture = fName == "paint1" ? data.fFillTexture0 : data.fFillTexture1;
}

bool
ShaderInput::HasStampedInputs() const
{
	return !fTexture || fTexture->GetContentStamp() != 0;
}

} // namespace Kav
