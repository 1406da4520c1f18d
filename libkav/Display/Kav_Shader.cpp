/*
 * Ties an effect's shared resource to one instance's parameter block and turns the pair into
 * draws. Prepare stores the resource's program in a RenderData, and Draw later hands that record
 * to the renderer. A shader holds a share of the resource but deletes its parameter block itself,
 * and a null resource gives a null program.
 */
#include "Kav_Shader.h"

#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_ShaderData.h"

#include "Kav_RenderData.h"
#include "Kav_Renderer.h"

namespace Kav
{

Shader::Shader(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data)
:	fResource(resource),
	fData(data),
	fCategory(resource.NotNull() ? resource->GetCategory() : ShaderName::kCategoryDefault),
	fPaint(NULL)
{
	if (data)
	{
		data->SetOwner(this);
	}
}

// The uniforms may be bound by a frame still in flight: they go through the
// observing object's release queue.
Shader::~Shader()
{
	if (fData)
	{
		fData->ReleaseUniforms(fPaint ? fPaint->GetObserver() : NULL);
		delete fData;
	}
}

Shader* Shader::Clone(Kav_Allocator* allocator) const
{
	// The block is cloned because each shader deletes its own; sharing the pointer would free it
	// twice.
	return new Shader(allocator, fResource, fData ? fData->Clone(allocator) : NULL);
}

void Shader::Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode)
{
	data.fProgram = fResource.NotNull() ? fResource->GetProgram(mode) : NULL;
}

void Shader::Draw(Renderer& renderer, const RenderData& data) const
{
	renderer.TallyTimeDependency(fResource.NotNull() && fResource->IsTimeDependent());
	renderer.Insert(&data);
}

bool Shader::UsesUniforms() const
{
	return fResource.NotNull() && fResource->UsesUniforms();
}

} // namespace Kav
