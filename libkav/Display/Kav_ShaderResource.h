#ifndef Kav_ShaderResource_H
#define Kav_ShaderResource_H

#include "Kav_ShaderName.h"

#include <string>

namespace Kav
{

class Program;
class ShaderData;

// The shared, immutable description of one effect: its two compiled
// programs, its category and name and its default parameter block. Every
// shader of the effect holds it through a SharedPtr.
class ShaderResource
{
	public:
		// Mode 1 divides texture coordinates by their third component in the
		// fragment stage (#define TEX_COORD_Z 1).
		enum ProgramMode
		{
			kDefaultMode = 0,
			kTexCoordZMode,

			kNumProgramModes
		};

	public:
		ShaderResource(ShaderName::Category category, const char* name);
		~ShaderResource();

		ShaderResource(const ShaderResource&) = delete;
		ShaderResource& operator=(const ShaderResource&) = delete;

	public:
		Program* GetProgram(ProgramMode mode) const;
		// Takes ownership and points the program back at this effect. A mode
		// is set once: a program offered for an occupied mode is deleted.
		void SetProgram(ProgramMode mode, Program* program);

		ShaderName::Category GetCategory() const { return fCategory; }
		const char* GetName() const { return fName.c_str(); }

		// Every new shader of the effect starts with a copy of it; owned.
		ShaderData* GetDefaultData() const { return fDefaultData; }
		void SetDefaultData(ShaderData* data);

		// Parameters live in the uniforms u_UserData0-3 rather than in the
		// vertices' a_UserData.
		bool UsesUniforms() const { return fUsesUniforms; }
		void SetUsesUniforms(bool value) { fUsesUniforms = value; }

		bool IsTimeDependent() const { return fTimeDependent; }
		void SetTimeDependent(bool value) { fTimeDependent = value; }

	private:
		Program* fPrograms[kNumProgramModes];
		ShaderName::Category fCategory;
		std::string fName;
		ShaderData* fDefaultData;
		bool fUsesUniforms;
		bool fTimeDependent;
};

} // namespace Kav

#endif
