/*
 * Stores an effect's parameter values and passes word of changes to the paint of the shader that
 * owns the block; without an owner or a paint, changes go unreported. A uniform is made when first
 * initialized and leaves through ReleaseUniforms, which empties its slot, so a second release,
 * such as the destructor's, finds nothing to free twice.
 */
#include "Kav_ShaderData.h"

#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderDataAdapter.h"
#include "Kav_ShaderResource.h"

#include <string.h>

namespace Kav
{

// Indices come from effect definitions: anything outside 0-3 lands on the
// nearest slot.
static int
ClampIndex(int index)
{
	if (index < 0)
	{
		return 0;
	}
	return index < ShaderData::kNumData ? index : ShaderData::kNumData - 1;
}

ShaderData::ShaderData(const WeakPtr<ShaderResource>& resource) :
	fProxy(NULL),
	fProxyState(NULL),
	fResource(resource),
	fOwner(NULL)
{
	for (int i = 0; i < kNumData; ++i)
	{
		fVertexData[i] = 0.0f;
		fUniforms[i] = NULL;
	}
}

// Lua may still hold the view: it stays, inert, until collected.
ShaderData::~ShaderData()
{
	// No observer here: uniforms still in their slots are deleted at once, while those queued
	// earlier have left theirs.
	ReleaseUniforms(NULL);
	if (fProxy)
	{
		fProxy->Invalidate(fProxyState);
	}
}

ShaderData*
ShaderData::Clone(Kav_Allocator* allocator) const
{
	ShaderData* result = new ShaderData(fResource);
	SharedPtr<ShaderResource> resource = fResource.Lock();
	if (resource.IsNull())
	{
		return result;
	}
	// Only the storage the resource uses is copied; the other keeps the constructor's zeros or
	// empty slots.
	if (!resource->UsesUniforms())
	{
		memcpy(result->fVertexData, fVertexData, sizeof(fVertexData));
		return result;
	}
	for (int i = 0; i < kNumData; ++i)
	{
		const Uniform* source = fUniforms[i];
		if (!source)
		{
			continue;
		}
		// The copy takes the source's data type, so both buffers have the size that memcpy moves.
		Uniform* copy = new Uniform(allocator, source->GetDataType());
		memcpy(copy->GetData(), source->GetData(), source->GetSizeInBytes());
		result->fUniforms[i] = copy;
	}
	return result;
}

void
ShaderData::SetOwner(Shader* owner)
{
	if (!fOwner)
	{
		fOwner = owner;
	}
}

void
ShaderData::InitializeUniform(Kav_Allocator* allocator, int index, Uniform::_DataType dataType)
{
	// An occupied slot keeps its uniform and values, even when dataType differs.
	if (index >= 0 && index < kNumData && !fUniforms[index])
	{
		fUniforms[index] = new Uniform(allocator, dataType);
	}
	Paint* paint = GetPaint();
	if (paint)
	{
		paint->Invalidate(Paint::kUniformsFlag);
	}
}

Uniform*
ShaderData::GetUniform(int index) const
{
	if (index < 0 || index >= kNumData)
	{
		return NULL;
	}
	return fUniforms[index];
}

float
ShaderData::GetVertexValue(int index) const
{
	// Index 7 reads slot 3 here, while GetUniform(7) gives null.
	return fVertexData[ClampIndex(index)];
}

void
ShaderData::SetVertexValue(int index, float value)
{
	fVertexData[ClampIndex(index)] = value;
	Paint* paint = GetPaint();
	if (paint)
	{
		paint->Invalidate(Paint::kUserDataFlag);
	}
}

void
ShaderData::ReleaseUniforms(MPaintObserver* observer)
{
	for (int i = 0; i < kNumData; ++i)
	{
		if (!fUniforms[i])
		{
			continue;
		}
		if (observer)
		{
			observer->QueueRelease(fUniforms[i]);
		}
		else
		{
			delete fUniforms[i];
		}
		fUniforms[i] = NULL;
	}
}

Paint*
ShaderData::GetPaint() const
{
	return fOwner ? fOwner->FindPaint() : NULL;
}

} // namespace Kav
