#ifndef Kav_GLProgram_H
#define Kav_GLProgram_H

#include "Kav_CommandBuffer.h"
#include "Kav_GPUResource.h"
#include "Kav_Program.h"

#include <stdint.h>

namespace Kav
{

// The GL side of a program: up to five GL programs, one per version, each
// built the first time that version is bound. The object's own name handle
// stays empty; the GL names live per version.
class GLProgram : public GPUResource
{
	public:
		struct VersionData
		{
				unsigned int fProgram;
				unsigned int fVertexShader;
				unsigned int fFragmentShader;
				int32_t fUniformLocations[CommandBuffer::kNumUniformSlots];
				// The stamp last sent for each slot.
				uint32_t fTimestamps[CommandBuffer::kNumUniformSlots];
				// Lines in front of the source text, for verbose error reports.
				uint32_t fHeaderNumLines;
		};

	public:
		GLProgram();

	public:
		virtual void Create(CPUResource* resource);
		virtual void Update(CPUResource* resource);
		virtual void Destroy();
		virtual void Bind(Program::_Version version);
		// Whether a version has its GL program; Build makes it when not.
		bool IsBuilt(Program::_Version version) const;
		void Build(Program::_Version version);

	public:
		void Create(Program::_Version version, VersionData& data);
		void Update(Program::_Version version, VersionData& data);
		void UpdateShaderSource(Program* program, Program::_Version version, VersionData& data, bool fallback);
		static void Reset(VersionData& data);

		VersionData& GetVersionData(Program::_Version version) { return fData[version]; }
		Program* GetProgram() const { return fProgram; }

		static const char* UniformNameForSlot(unsigned int slot);

	private:
		void CompileShader(unsigned int shader, const char* kernelName, int kernelStartLine);

	private:
		VersionData fData[Program::kNumVersions];
		Program* fProgram;
};

} // namespace Kav

#endif
