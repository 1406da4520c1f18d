#ifndef Kav_GLProgram_H
#define Kav_GLProgram_H

#include "Kav_CommandBuffer.h"
#include "Kav_GPUResource.h"
#include "Kav_Program.h"

#include <stdint.h>

#include <vector>

namespace Kav
{

// The GL side of a program: up to eight GL programs, one per version, each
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
				// Whether the program was built from the fallback sources.
				bool fIsFallback;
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
		void UpdateShaderSource(Program* program, Program::_Version version, VersionData& data, bool fallback, bool colorScaleOne = false);
		static void Reset(VersionData& data);

		VersionData& GetVersionData(Program::_Version version) { return fData[version]; }
		Program* GetProgram() const { return fProgram; }

		static const char* UniformNameForSlot(unsigned int slot);
		// The GL texture unit of a renderer texture slot (0 and 1 the fill
		// textures, 2 to 4 the masks): the first mask takes unit 1 and the
		// others the last units, so that an image drawn through one mask
		// samples units 0 and 1, as the software driver's fast spans want.
		static unsigned int TextureUnitForSlot(unsigned int slot);

		// Makes current the form of a version whose colour scale is one, for
		// draws whose every vertex is opaque white: the software driver then
		// neither interpolates nor multiplies a colour for each pixel, and
		// the pixels stay the same. Built the first time; its uniforms are
		// copied from the version's own program when uniformUploads (the
		// count of uploads replayed so far) moved since the last copy. False,
		// with nothing bound, for the wireframe version or when that form
		// cannot be built.
		bool BindColorScaleOne(Program::_Version version, uint32_t uniformUploads);
		// False when BindColorScaleOne would fail without trying: the
		// wireframe version, or a form that could not be built. Lets the
		// replay skip scanning a draw's colours for nothing.
		bool MayBindColorScaleOne(Program::_Version version) const
		{
			return HasColorScaleOneForm(version) && !fColorScaleOne[version].fFailed;
		}
		// Makes the version's own program current again.
		void Rebind(Program::_Version version);

	private:
		// One uniform of the colour-scale-one form and where the version's
		// own program keeps the same uniform.
		struct UniformCopy
		{
				int32_t fFrom;
				int32_t fTo;
				// The row of the upload table for the uniform's type.
				uint32_t fUpload;
		};

		struct ColorScaleOneData
		{
				unsigned int fProgram;
				unsigned int fVertexShader;
				unsigned int fFragmentShader;
				bool fFailed;
				bool fSynced;
				uint32_t fSyncedUploads;
				std::vector<UniformCopy> fCopies;
		};

	private:
		// The versions without masks have the form; a masked version keeps
		// its colour. The software driver's fast spans sample a texture only
		// when the varying slot numbered like the texture's unit exists; the
		// colour is the second slot an image drawn through one mask (units 0
		// and 1) needs, its texture and mask coordinates sharing the first.
		static bool HasColorScaleOneForm(Program::_Version version)
		{
			return (unsigned int)version < Program::kNumVersions && version != Program::kWireframe
				&& Program::MaskCountOf(version) == 0;
		}
		static void CreateObjects(VersionData& data);
		static void BindAttributeLocations(unsigned int program);
		void CompileShader(unsigned int shader, const char* kernelName, int kernelStartLine);
		bool CreateColorScaleOne(Program::_Version version, ColorScaleOneData& one);
		void CopyUniforms(unsigned int from, const ColorScaleOneData& one);
		void DestroyColorScaleOne();

	private:
		VersionData fData[Program::kNumVersions];
		ColorScaleOneData fColorScaleOne[Program::kNumVersions];
		Program* fProgram;
};

} // namespace Kav

#endif
