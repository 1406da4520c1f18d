/*
 * Holds what the shaders of one effect share, and deletes the programs and the default parameter
 * block when the last SharedPtr lets go.
 */
#include "Kav_ShaderResource.h"

#include "Kav_ShaderData.h"

#include "Kav_Program.h"

namespace Kav
{

ShaderResource::ShaderResource(ShaderName::Category category, const char* name)
:	fCategory(category),
	fName(name ? name : ""),
	fDefaultData(NULL),
	fUsesUniforms(false),
	fTimeDependent(false)
{
	for (int i = 0; i < kNumProgramModes; ++i)
	{
		// SetProgram takes a non-null slot as occupied, so the slots must start out null.
		fPrograms[i] = NULL;
	}
}

ShaderResource::~ShaderResource()
{
	for (int i = 0; i < kNumProgramModes; ++i)
	{
		delete fPrograms[i];
	}
	delete fDefaultData;
}

Program* ShaderResource::GetProgram(ProgramMode mode) const
{
	if (mode < kDefaultMode || mode >= kNumProgramModes)
	{
		return NULL;
	}
	return fPrograms[mode];
}

void ShaderResource::SetProgram(ProgramMode mode, Program* program)
{
	// Ownership passes even on refusal, so the rejected program is deleted here.
	if (mode < kDefaultMode || mode >= kNumProgramModes || fPrograms[mode])
	{
		delete program;
		return;
	}
	fPrograms[mode] = program;
	if (program)
	{
		program->SetShaderResource(this);
	}
}

void ShaderResource::SetDefaultData(ShaderData* data)
{
	// Setting the same block again must not delete it and keep the dangling pointer.
	if (data == fDefaultData)
	{
		return;
	}
	delete fDefaultData;
	fDefaultData = data;
}

} // namespace Kav
