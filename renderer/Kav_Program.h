#ifndef Kav_Program_H
#define Kav_Program_H

#include "Kav_CPUResource.h"

#include <stdint.h>

#include <string>

namespace Kav
{

class MTimeTransform;
class ProgramHeader;
class ShaderResource;

// One shader effect on the CPU side: vertex and fragment sources (a shell
// joined with a kernel), the precision header, and where the kernels start
// for error reports. The backend compiles it in up to eight versions.
class Program : public CPUResource
{
	public:
		// Versions 0-3 are compiled for that many active masks. Versions
		// 5-7 are compiled for one to three active masks of which the
		// innermost takes its matrix from each vertex (the renderer writes
		// it beside the vertices it batches) instead of from its uniform:
		// draws under such masks batch across objects.
		enum _Version : int32_t
		{
			kMaskCount0 = 0,
			kMaskCount1,
			kMaskCount2,
			kMaskCount3,
			kWireframe,
			kVertexMaskCount1,
			kVertexMaskCount2,
			kVertexMaskCount3,

			kNumVersions
		};

		enum _Language : int32_t
		{
			kOpenGLES = 0,
			kOpenGL = 1
		};

	public:
		Program(Kav_Allocator* allocator);
		virtual ~Program();

		Program(const Program&) = delete;
		Program& operator=(const Program&) = delete;

	public:
		virtual _ResourceType GetType() const;
		virtual void Allocate();
		virtual void Deallocate();

	public:
		// Each replaces its copy with a copy of the text; null keeps the old one.
		void SetVertexShaderSource(const char* source);
		void SetFragmentShaderSource(const char* source);
		void SetHeaderSource(const char* source);
		const char* GetVertexShaderSource() const { return fVertexShaderSource; }
		const char* GetFragmentShaderSource() const { return fFragmentShaderSource; }
		const char* GetHeaderSource() const { return fHeaderSource; }

		// Whole sources the backend compiles instead when these fail to link:
		// the effect then draws like the default one. Empty: no fallback.
		void SetFallbackSources(const char* vertex, const char* fragment);
		const std::string& GetFallbackVertexSource() const { return fFallbackVertexSource; }
		const std::string& GetFallbackFragmentSource() const { return fFallbackFragmentSource; }

		int GetVertexKernelStartLine() const { return fVertexKernelStartLine; }
		void SetVertexKernelStartLine(int line) { fVertexKernelStartLine = line; }
		int GetFragmentKernelStartLine() const { return fFragmentKernelStartLine; }
		void SetFragmentKernelStartLine(int line) { fFragmentKernelStartLine = line; }

		// The effect that owns this program; not owned.
		ShaderResource* GetShaderResource() const { return fShaderResource; }
		void SetShaderResource(ShaderResource* resource) { fShaderResource = resource; }
		// The owning effect's time function, read when the program is bound for
		// drawing; the effect keeps it current on each of its programs.
		MTimeTransform* GetTimeTransform() const { return fTimeTransform; }
		void SetTimeTransform(MTimeTransform* transform) { fTimeTransform = transform; }

		bool IsCompilerVerbose() const { return fCompilerVerbose; }
		void SetCompilerVerbose(bool value) { fCompilerVerbose = value; }

		// Whether the sources are the shell and the default kernel: the
		// backend may then compile them with ORVANE_DEFAULT_KERNEL defined.
		bool HasDefaultKernel() const { return fDefaultKernel; }
		void SetHasDefaultKernel(bool value) { fDefaultKernel = value; }

	public:
		// Written into one process-wide buffer, overwritten by the next call.
		static const char* HeaderForLanguage(_Language language, const ProgramHeader& header);
		static int CountLines(const char* text);

		// The version for maskCount active masks (0-3), the innermost read
		// per vertex when perVertexMask is set (and maskCount is not 0).
		static _Version VersionForMasks(unsigned int maskCount, bool perVertexMask);
		// The active masks a version is compiled for (0 for wireframe).
		static unsigned int MaskCountOf(_Version version);
		static bool ReadsVertexMask(_Version version);

	private:
		char* fVertexShaderSource;
		char* fFragmentShaderSource;
		char* fHeaderSource;
		std::string fFallbackVertexSource;
		std::string fFallbackFragmentSource;
		int fVertexKernelStartLine;
		int fFragmentKernelStartLine;
		ShaderResource* fShaderResource;
		MTimeTransform* fTimeTransform;
		bool fCompilerVerbose;
		bool fDefaultKernel;
};

} // namespace Kav

#endif
