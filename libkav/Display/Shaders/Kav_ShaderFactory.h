#ifndef Kav_ShaderFactory_H
#define Kav_ShaderFactory_H

#include "Kav_Allocator.h"
#include "Kav_ShaderName.h"
#include "Kav_ShaderResource.h"
#include "Kav_SharedPtr.h"

#include <set>
#include <string>

struct lua_State;

namespace Kav
{

class CPUResource;
class OffscreenPassBatch;
class OffscreenTargetPool;
class Program;
class ProgramHeader;
class Scene;
class Shader;
class ShaderComposite;

// Makes every effect the engine draws with. Effect definitions live as Lua
// tables in a private Lua state: the built-in kernels are compiled chunks
// registered as loaders per category. From a definition the factory builds
// a resource with two programs (shell plus kernel), keeps one prototype per
// effect and hands out clones. It also keeps the default shaders of paints
// without an effect.
class ShaderFactory : public MShaderReleaseQueue
{
	public:
		ShaderFactory(Kav_Allocator* allocator, const ProgramHeader& header);
		virtual ~ShaderFactory();

		ShaderFactory(const ShaderFactory&) = delete;
		ShaderFactory& operator=(const ShaderFactory&) = delete;

	public:
		// A new shader of the effect, owned by the caller; null for an unknown
		// effect, one whose definition fails to load, and a graph that cannot
		// be built (a loop, an unknown node; logged).
		Shader* NewShader(ShaderName::Category category, const char* name);
		Shader* NewShader(const ShaderName& name);

		// graphics.defineEffect: the definition table at index of L. False,
		// with the reason logged, when nothing was defined.
		bool DefineEffect(lua_State* L, int index);
		// graphics.undefineEffect: true when an effect was undefined.
		bool UndefineEffect(lua_State* L, int index);
		// graphics.listEffects: pushes the 64 reserved names of categories 1-3,
		// then the effects of the category made so far.
		void ListEffects(lua_State* L, ShaderName::Category category) const;
		// One of the reserved built-in names, the same for every category 1-3.
		static bool IsBuiltin(ShaderName::Category category, const char* name);
		// The reserved name at index 0-63; null beyond.
		static const char* GetBuiltinName(int index);

		// Programs of dying effects go to the scene's release queue; without a
		// scene they are deleted at once.
		void SetScene(Scene* scene) { fScene = scene; }
		virtual void QueueRelease(CPUResource* resource);

		// The default kernel: texture times vertex colour, for textured paints.
		// Null when the shell or the default kernel could not be loaded.
		Shader* GetDefaultShader() const { return fDefaultShader; }
		// filter.color, made on first request, for paints without a texture.
		Shader* GetDefaultColorShader();
		// Colour times the coverage of a one-byte texture, made on first
		// request: texts drawn from the shared text pages. Null without the
		// shell.
		Shader* GetTextShader();

		// The offscreen targets of every graph effect, and the batch that runs
		// their passes ahead of the stage. Both go last, after every shader:
		// the scene's and the prototypes'.
		OffscreenTargetPool& GetTargetPool() const { return *fTargetPool; }
		OffscreenPassBatch& GetPassBatch() const { return *fPassBatch; }

		// The display default isShaderCompilerVerbose: programs built from now
		// on report compile errors in full, against the kernel's lines.
		bool IsCompilerVerbose() const { return fCompilerVerbose; }
		void SetCompilerVerbose(bool value) { fCompilerVerbose = value; }

	private:
		// The private state with the prototypes' metatable, and its end.
		static lua_State* NewState();
		static void DeleteState(lua_State* L);
		static bool IsEffectCategory(ShaderName::Category category);

		void Initialize();
		bool LoadKernelSources(const char* chunkName, std::string& vertex, std::string& fragment);
		void RegisterBuiltinLoaders();

		Program* NewProgram(const char* kernelVertex, const char* kernelFragment, ShaderResource::ProgramMode mode);
		SharedPtr<ShaderResource> NewShaderResource(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment);
		static ShaderResource::SampleReach SampleReachOf(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment);
		// stubs: index in the private state of a graph's stub table, or 0.
		Shader* NewShader(ShaderName::Category category, const char* name, int stubs);
		bool FindStubKernel(ShaderName::Category category, const char* name, int stubs) const;
		Shader* FindPrototype(ShaderName::Category category, const char* name, int stubs) const;
		Shader* NewShaderFromKernel(ShaderName::Category category, const char* name, int stubs);
		Shader* NewShaderPrototype(int definitionIndex, const SharedPtr<ShaderResource>& resource);
		void ReadParameters(int definitionIndex, ShaderResource& resource, ShaderData& data);
		void ReadTimeTransform(int definitionIndex, ShaderResource& resource);
		Shader* NewGraph(const char* effectName, int definitionIndex, int stubs);
		struct GraphBuild;
		Shader* NewNodeShader(const ShaderName& name, int stubs);
		void NewGraphNode(GraphBuild& build, const std::string& name, bool isChild, int depth);
		Shader* NewGraphRoot(GraphBuild& build, const std::string& output);
		void ConnectGraph(GraphBuild& build, ShaderComposite& root, const std::string& output);
		void ConnectNode(GraphBuild& build, ShaderComposite& root, ShaderComposite& node, const std::string& key);
		void FailGraph(const char* format, const char* effectName, const char* detail);
		void BuildStubs(int definitionIndex);

	private:
		Kav_Allocator* fAllocator;
		Shader* fDefaultShader;
		Shader* fDefaultColorShader;
		Shader* fTextShader;
		lua_State* fL;
		std::string fShellVertex;
		std::string fShellFragment;
		std::string fDefaultKernelVertex;
		std::string fDefaultKernelFragment;
		ProgramHeader* fProgramHeader;
		bool fCompilerVerbose;
		Scene* fScene;
		// Graph effects being built, by full name, to refuse one that
		// contains itself; a failure anywhere drops the whole effect.
		std::set<std::string> fGraphsInProgress;
		bool fGraphFailed;
		OffscreenTargetPool* fTargetPool;
		OffscreenPassBatch* fPassBatch;
};

} // namespace Kav

#endif
