/*
 * Builds shaders from a category and a name, and owns what they share: the Lua state, the shell
 * and default kernel sources, the default, colour and text shaders, the target pool and the pass
 * batch. A request clones a prototype when FindPrototype has one and otherwise goes to
 * NewShaderFromKernel. A resource made from kernels gets two programs, each the shell's source
 * followed by the kernel's. An empty fShellVertex marks a failed load, after which no resource or
 * text shader is made. fGraphFailed carries a failure during construction back to the public
 * NewShader, which discards the result.
 */
#include "Kav_ShaderFactory.h"

#include "Kav_KernelSampling.h"
#include "Kav_Log.h"
#include "Kav_OffscreenPassBatch.h"
#include "Kav_OffscreenTargetPool.h"
#include "Kav_Shader.h"
#include "Kav_Scene.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderInput.h"
#include "Kav_ShaderProxy.h"
#include "Kav_TimeTransform.h"

#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

namespace Kav
{

static const char kShellChunk[] = "shell_default_gl";
static const char kDefaultKernelChunk[] = "kernel_default_gl";
// The colour times the coverage in a one-byte text page: the same product as
// a colour fill under a text mask, for texts drawn from the shared pages.
static const char kTextKernelFragment[] =
	"P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )\n"
	"{\n"
	"	return v_ColorScale * texture2D( u_FillSampler0, texCoord ).r;\n"
	"}\n";

// One list serves all effect categories, so "color" stands in it twice, and both entries count
// towards the 64 asserted below.
static const char* const kBuiltinNames[] = {
	"bloom", "blur", "blurGaussian", "blurHorizontal", "blurVertical", "brightness", "bulge", "chromaKey",
	"color", "colorChannelOffset", "colorMatrix", "colorPolynomial", "contrast", "crosshatch", "crystallize",
	"desaturate", "dissolve", "duotone", "emboss", "exposure", "frostedGlass", "grayscale", "hue", "invert",
	"iris", "levels", "linearWipe", "median", "monotone", "opTile", "pixelate", "polkaDots", "posterize",
	"radialWipe", "saturate", "scatter", "sepia", "sharpenLuminance", "sobel", "step", "straighten", "swirl",
	"vignette", "vignetteMask", "water", "wobble", "woodCut", "zoomBlur",
	"color", "glow", "linearLight", "normalMapWith1DirLight", "normalMapWith1PointLight", "phoenix", "saturation",
	"checkerboard", "lenticularHalo", "linearGradient", "marchingAnts", "perlinNoise", "radialGradient",
	"random", "stripes", "sunbeams"
};
static const int kNumBuiltinNames = (int)(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]));
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) == 64, "64 reserved effect names");

bool
ShaderFactory::IsEffectCategory(ShaderName::Category category)
{
	// Relies on the enum's order: the effect categories must stay contiguous, with filter first
	// and generator last.
	return category >= ShaderName::kCategoryFilter && category <= ShaderName::kCategoryGenerator;
}

ShaderFactory::ShaderFactory(Kav_Allocator* allocator, const ProgramHeader& header) :
	fAllocator(allocator),
	fDefaultShader(NULL),
	fDefaultColorShader(NULL),
	fTextShader(NULL),
	fL(NewState()),
	fShellVertex(),
	fShellFragment(),
	fDefaultKernelVertex(),
	fDefaultKernelFragment(),
	fProgramHeader(new ProgramHeader(header)),
	fCompilerVerbose(false),
	fScene(NULL),
	fGraphsInProgress(),
	fGraphFailed(false),
	fTargetPool(new OffscreenTargetPool(allocator, this)),
	fPassBatch(new OffscreenPassBatch())
{
	// Runs once the members are set, since it builds programs from fProgramHeader and gives the
	// pool's atlas its copy program.
	Initialize();
}

// Closing the state deletes the prototypes; the default shaders share their
// resources and go last.
ShaderFactory::~ShaderFactory()
{
	// From here QueueRelease deletes resources directly instead of handing them to the scene.
	fScene = NULL;
	delete fProgramHeader;
	DeleteState(fL);
	delete fDefaultColorShader;
	delete fTextShader;
	delete fDefaultShader;
	// Resources were given the batch and the pool, and a dying ShaderComposite calls Forget on its
	// batch, so both are deleted after the shaders.
	delete fPassBatch;
	delete fTargetPool;
}

// Without the shell or the default kernel there are no programs at all: no
// default shader and no effects. The loaders are registered all the same.
void
ShaderFactory::Initialize()
{
	bool loaded = LoadKernelSources(kShellChunk, fShellVertex, fShellFragment)
		&& LoadKernelSources(kDefaultKernelChunk, fDefaultKernelVertex, fDefaultKernelFragment);
	if (loaded)
	{
		SharedPtr<ShaderResource> resource(new ShaderResource(ShaderName::kCategoryDefault, NULL, this));
		resource->SetProgram(ShaderResource::kDefaultMode, NewProgram(fDefaultKernelVertex.c_str(), fDefaultKernelFragment.c_str(), ShaderResource::kDefaultMode));
		resource->SetProgram(ShaderResource::kTexCoordZMode, NewProgram(fDefaultKernelVertex.c_str(), fDefaultKernelFragment.c_str(), ShaderResource::kTexCoordZMode));
		fDefaultShader = new Shader(fAllocator, resource, NULL);
		fTargetPool->GetAtlas().SetCopyProgram(resource->GetProgram(ShaderResource::kDefaultMode));
	}
	else
	{
		// The shell may have loaded and only the default kernel failed; clearing it lets one test
		// of fShellVertex cover both cases.
		fShellVertex.clear();
		fShellFragment.clear();
	}
	RegisterBuiltinLoaders();
}

Program*
ShaderFactory::NewProgram(const char* kernelVertex, const char* kernelFragment, ShaderResource::ProgramMode mode)
{
	Program* program = new Program(fAllocator);
	program->SetCompilerVerbose(fCompilerVerbose);
	if (fCompilerVerbose)
	{
		// The kernel follows the shell in the joined source, so it starts as many lines down as
		// the shell has.
		program->SetVertexKernelStartLine(Program::CountLines(fShellVertex.c_str()));
		program->SetFragmentKernelStartLine(Program::CountLines(fShellFragment.c_str()));
	}
	program->SetVertexShaderSource((fShellVertex + kernelVertex).c_str());
	program->SetFragmentShaderSource((fShellFragment + kernelFragment).c_str());
	// A kernel that fails to compile draws like an object without effect.
	bool defaultKernel = kernelVertex == fDefaultKernelVertex.c_str() && kernelFragment == fDefaultKernelFragment.c_str();
	// The test compares addresses, not text: only the factory's own default strings count as the
	// default kernel. A kernel with equal text in another buffer still gets fallback sources.
	program->SetHasDefaultKernel(defaultKernel);
	if (!defaultKernel)
	{
		program->SetFallbackSources((fShellVertex + fDefaultKernelVertex).c_str(), (fShellFragment + fDefaultKernelFragment).c_str());
	}

	std::string header = Program::HeaderForLanguage(Program::kOpenGLES, *fProgramHeader);
	if (mode == ShaderResource::kTexCoordZMode)
	{
		// Goes in front of the rest of the header, so that all source after it sees the define.
		header.insert(0, "#define TEX_COORD_Z 1\n");
	}
	if (!header.empty())
	{
		program->SetHeaderSource(header.c_str());
	}
	return program;
}

// The built-in blurs read along one axis as far as their first parameter
// says; any other kernel is read from its source. A vertex kernel working on
// the texture coordinates (filter.straighten replaces them, filter.wobble
// moves the vertices by them) would work on a page's: such a node draws its
// input from a target of its own, where they run from 0 to 1.
ShaderResource::SampleReach
ShaderFactory::SampleReachOf(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment)
{
	// Comes before the blur names, so even a built-in blur is refused a page if its vertex kernel
	// touches the coordinates.
	if (!KernelSampling::LeavesTexCoordsAlone(kernelVertex))
	{
		return ShaderResource::kReachUnknown;
	}
	if (category == ShaderName::kCategoryFilter && name && IsBuiltin(category, name))
	{
		if (0 == strcmp(name, "blurHorizontal"))
		{
			return ShaderResource::kReachAcross;
		}
		if (0 == strcmp(name, "blurVertical"))
		{
			return ShaderResource::kReachDown;
		}
	}
	// Anything not proven to read only at its own coordinate is unknown, which makes
	// ShaderComposite::ChoosePage turn the page down.
	return KernelSampling::ReadsOnlyAtTexCoord(kernelFragment) ? ShaderResource::kReachNone : ShaderResource::kReachUnknown;
}

// Without the shell no program could compile: there is no resource.
SharedPtr<ShaderResource>
ShaderFactory::NewShaderResource(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment)
{
	if (category == ShaderName::kCategoryDefault || fShellVertex.empty())
	{
		return SharedPtr<ShaderResource>();
	}
	// A missing kernel becomes the factory's own string, the very pointer NewProgram looks for;
	// with both missing, the program counts as default.
	if (!kernelVertex)
	{
		kernelVertex = fDefaultKernelVertex.c_str();
	}
	if (!kernelFragment)
	{
		kernelFragment = fDefaultKernelFragment.c_str();
	}
	SharedPtr<ShaderResource> resource(new ShaderResource(category, name, this));
	resource->SetOffscreen(fTargetPool, fPassBatch);
	resource->NoteKernel(kernelVertex);
	resource->NoteKernel(kernelFragment);
	resource->SetSampleReach(SampleReachOf(category, name, kernelVertex, kernelFragment));
	resource->SetProgram(ShaderResource::kDefaultMode, NewProgram(kernelVertex, kernelFragment, ShaderResource::kDefaultMode));
	resource->SetProgram(ShaderResource::kTexCoordZMode, NewProgram(kernelVertex, kernelFragment, ShaderResource::kTexCoordZMode));
	return resource;
}

Shader*
ShaderFactory::NewShader(ShaderName::Category category, const char* name)
{
	// Cleared before each build, so an earlier failure cannot condemn this one.
	fGraphFailed = false;
	Shader* result = NewShader(category, name, 0);
	if (fGraphFailed)
	{
		// A failure deeper in the graph can still leave a root here; it is deleted rather than
		// returned incomplete. Deleting null is harmless.
		delete result;
		result = NULL;
		fGraphFailed = false;
	}
	return result;
}

Shader*
ShaderFactory::NewShader(const ShaderName& name)
{
	return NewShader(name.GetCategory(), name.GetName());
}

Shader*
ShaderFactory::NewShader(ShaderName::Category category, const char* name, int stubs)
{
	Shader* prototype = FindPrototype(category, name, stubs);
	if (prototype)
	{
		// The caller gets a clone and the prototype stays for later requests. Without a prototype,
		// a null name yields null.
		return prototype->Clone(fAllocator);
	}
	return name ? NewShaderFromKernel(category, name, stubs) : NULL;
}

Shader*
ShaderFactory::GetTextShader()
{
	// Built on first use, with a program for the default mode only. Null when the shell failed to
	// load.
	if (!fTextShader && !fShellVertex.empty())
	{
		SharedPtr<ShaderResource> resource(new ShaderResource(ShaderName::kCategoryDefault, NULL, this));
		resource->SetProgram(ShaderResource::kDefaultMode, NewProgram(fDefaultKernelVertex.c_str(), kTextKernelFragment, ShaderResource::kDefaultMode));
		fTextShader = new Shader(fAllocator, resource, NULL);
	}
	return fTextShader;
}

Shader*
ShaderFactory::GetDefaultColorShader()
{
	if (!fDefaultColorShader)
	{
		// A null result is not remembered as a failure: the next call tries again.
		fDefaultColorShader = NewShader(ShaderName::kCategoryFilter, "color");
	}
	return fDefaultColorShader;
}

void
ShaderFactory::QueueRelease(CPUResource* resource)
{
	// Takes ownership either way: the scene queues the resource, and without a scene it is deleted
	// immediately.
	if (fScene)
	{
		fScene->QueueRelease(resource);
	}
	else
	{
		delete resource;
	}
}

bool
ShaderFactory::IsBuiltin(ShaderName::Category category, const char* name)
{
	if (!IsEffectCategory(category) || !name)
	{
		return false;
	}
	for (int i = 0; i < kNumBuiltinNames; ++i)
	{
		// The match is exact and case-sensitive, and ignores which effect category the name
		// belongs to: any of them with "blur" gives true.
		if (0 == strcmp(kBuiltinNames[i], name))
		{
			return true;
		}
	}
	return false;
}

const char*
ShaderFactory::GetBuiltinName(int index)
{
	// An index outside 0 to 63 gives null, so a caller can count up from 0 until null.
	return index >= 0 && index < kNumBuiltinNames ? kBuiltinNames[index] : NULL;
}

void
ShaderFactory::FailGraph(const char* format, const char* effectName, const char* detail)
{
	// Only the first failure of a build is logged; later ones stay silent until NewShader clears
	// the flag.
	if (!fGraphFailed)
	{
		OrvaneLog(format, effectName, detail);
	}
	fGraphFailed = true;
}

} // namespace Kav
