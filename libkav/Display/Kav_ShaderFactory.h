#ifndef Kav_ShaderFactory_H
#define Kav_ShaderFactory_H

#include "Kav_Allocator.h"
#include "Kav_ShaderName.h"
#include "Kav_ShaderResource.h"
#include "Kav_SharedPtr.h"

#include <string>

struct lua_State;

namespace Kav
{

class Program;
class ProgramHeader;
class Shader;

// Makes every effect the engine draws with. Effect definitions live as Lua
// tables in a private Lua state: the built-in kernels are compiled chunks
// registered as loaders per category. From a definition the factory builds
// a resource with two programs (shell plus kernel), keeps one prototype per
// effect and hands out clones. It also keeps the default shaders of paints
// without an effect.
class ShaderFactory
{
	public:
		ShaderFactory(Kav_Allocator* allocator, const ProgramHeader& header);
		~ShaderFactory();

		ShaderFactory(const ShaderFactory&) = delete;
		ShaderFactory& operator=(const ShaderFactory&) = delete;

	public:
		// A new shader of the effect, owned by the caller; null for an unknown
		// effect or one whose definition fails to load.
		Shader* NewShader(ShaderName::Category category, const char* name);
		Shader* NewShader(const ShaderName& name);

		// The default kernel: texture times vertex colour, for textured paints.
		// Null when the shell or the default kernel could not be loaded.
		Shader* GetDefaultShader() const { return fDefaultShader; }
		// filter.color, made on first request, for paints without a texture.
		Shader* GetDefaultColorShader();

		// The display default isShaderCompilerVerbose: programs built from now
		// on report compile errors in full, against the kernel's lines.
		bool IsCompilerVerbose() const { return fCompilerVerbose; }
		void SetCompilerVerbose(bool value) { fCompilerVerbose = value; }

	private:
		void Initialize();
		bool LoadKernelSources(const char* chunkName, std::string& vertex, std::string& fragment);
		void RegisterBuiltinLoaders();

		Program* NewProgram(const char* kernelVertex, const char* kernelFragment, ShaderResource::ProgramMode mode) const;
		SharedPtr<ShaderResource> NewShaderResource(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment) const;
		Shader* FindPrototype(ShaderName::Category category, const char* name) const;
		Shader* NewShaderFromKernel(ShaderName::Category category, const char* name);
		Shader* NewShaderPrototype(int definitionIndex, const SharedPtr<ShaderResource>& resource);

	private:
		Kav_Allocator* fAllocator;
		Shader* fDefaultShader;
		Shader* fDefaultColorShader;
		lua_State* fL;
		std::string fShellVertex;
		std::string fShellFragment;
		std::string fDefaultKernelVertex;
		std::string fDefaultKernelFragment;
		ProgramHeader* fProgramHeader;
		bool fCompilerVerbose;
};

} // namespace Kav

#endif
