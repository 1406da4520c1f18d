/*
 * Holds what the shaders of one effect share, and owns its programs, default data and time
 * transform. Programs and the transform may be set in either order, since each setter links the
 * two. Parameter names resolve through one of two maps, chosen by fUsesUniforms.
 */
#include "Kav_ShaderResource.h"

#include "Kav_ShaderData.h"
#include "Kav_TimeTransform.h"

#include "Kav_Program.h"

#include <string.h>

namespace Kav
{

ShaderResource::ShaderResource(ShaderName::Category category, const char* name, MShaderReleaseQueue* releaseQueue) :
	fCategory(category),
	fName(name ? name : ""),
	fDefaultData(NULL),
	fUsesUniforms(false),
	fTimeDependent(false),
	fReadsTime(false),
	fSampleReach(kReachUnknown),
	fVertexData(),
	fUniformData(),
	fTimeTransform(NULL),
	fReleaseQueue(releaseQueue),
	fTargetPool(NULL),
	fPassBatch(NULL)
{
	for (int i = 0; i < kNumProgramModes; ++i)
	{
		fPrograms[i] = NULL;
	}
}

ShaderResource::~ShaderResource()
{
	for (int i = 0; i < kNumProgramModes; ++i)
	{
		Program* program = fPrograms[i];
		if (!program)
		{
			continue;
		}
		// A queued program can outlive this resource, so its links to the resource and to the
		// transform deleted below are cut before it is handed over.
		program->SetShaderResource(NULL);
		program->SetTimeTransform(NULL);
		if (fReleaseQueue)
		{
			fReleaseQueue->QueueRelease(program);
		}
		else
		{
			delete program;
		}
	}
	delete fDefaultData;
	delete fTimeTransform;
}

Program*
ShaderResource::GetProgram(ProgramMode mode) const
{
	if (mode < kDefaultMode || mode >= kNumProgramModes)
	{
		return NULL;
	}
	return fPrograms[mode];
}

void
ShaderResource::SetProgram(ProgramMode mode, Program* program)
{
	if (mode < kDefaultMode || mode >= kNumProgramModes || fPrograms[mode])
	{
		delete program;
		return;
	}
	fPrograms[mode] = program;
	if (program)
	{
		program->SetShaderResource(this);
		// Passes on the transform set so far, which may be null; a later SetTimeTransform updates
		// the programs already stored.
		program->SetTimeTransform(fTimeTransform);
	}
}

void
ShaderResource::SetTimeTransform(TimeTransform* transform)
{
	// Without this early return, setting the same pointer again would free the transform and then
	// store the dangling pointer.
	if (transform == fTimeTransform)
	{
		return;
	}
	delete fTimeTransform;
	fTimeTransform = transform;
	for (int i = 0; i < kNumProgramModes; ++i)
	{
		if (fPrograms[i])
		{
			fPrograms[i]->SetTimeTransform(transform);
		}
	}
}

void
ShaderResource::SetUniformData(const char* name, int index, Uniform::_DataType dataType)
{
	UniformEntry entry = { index, dataType };
	fUniformData[name] = entry;
}

int
ShaderResource::GetDataIndex(const char* name) const
{
	if (!name)
	{
		return -1;
	}
	// Only the map in use is searched: with uniforms on, a name registered through
	// SetVertexDataIndex alone gives -1.
	if (fUsesUniforms)
	{
		std::map<std::string, UniformEntry>::const_iterator it = fUniformData.find(name);
		return it == fUniformData.end() ? -1 : it->second.fIndex;
	}
	std::map<std::string, int>::const_iterator it = fVertexData.find(name);
	return it == fVertexData.end() ? -1 : it->second;
}

int
ShaderResource::GetUniformDataType(const char* name, Uniform::_DataType& dataType) const
{
	if (!fUsesUniforms || !name)
	{
		return -1;
	}
	std::map<std::string, UniformEntry>::const_iterator it = fUniformData.find(name);
	if (it == fUniformData.end())
	{
		return -1;
	}
	// Written only when the name is found, so on -1 the caller's variable keeps its old value.
	dataType = it->second.fDataType;
	return it->second.fIndex;
}

// Any spelling of the time uniforms counts: the shell's names and aliases
// all end the same way.
void
ShaderResource::NoteKernel(const char* kernel)
{
	if (kernel && (strstr(kernel, "TotalTime") || strstr(kernel, "DeltaTime")))
	{
		// Nothing here resets the flag, so one kernel that names the time marks the whole effect,
		// whatever later kernels contain.
		fReadsTime = true;
	}
}

void
ShaderResource::SetDefaultData(ShaderData* data)
{
	if (data == fDefaultData)
	{
		return;
	}
	delete fDefaultData;
	fDefaultData = data;
}

} // namespace Kav
