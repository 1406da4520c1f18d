/*
 * Builds shaders from Lua kernel definitions held in a private Lua state. The constructor loads
 * the shell and default kernel, then registers a loader for each built-in effect. NewShader first
 * looks for a stored prototype; failing that, it runs the loader, builds a resource with two
 * programs, stores a prototype and returns a clone. The registry of the state holds both kinds of
 * table: loaders under a prefixed category name, prototypes under the plain one.
 */
#include "Kav_ShaderFactory.h"

#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaModules.h"
#include "Kav_Shader.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderData.h"

#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

static const char kPrototypeMetatable[] = "Kav_ShaderFactory";
static const char kShellChunk[] = "shell_default_gl";
static const char kDefaultKernelChunk[] = "kernel_default_gl";

// Built-in kernel chunks are named kernel_<category>_<name>_gl.
static const char kKernelPrefix[] = "kernel_";
static const char kKernelSuffix[] = "_gl";

// Set as the collection handler of the prototype metatable, so the Lua state owns the prototypes
// and deletes them through here.
static int DeletePrototype(lua_State* L)
{
	delete static_cast<Shader*>(Lua::ToUserdata(L, 1));
	return 0;
}

// A kernel loader: runs the chunk whose loader is the upvalue and returns
// the definition table.
static int OpenKernelChunk(lua_State* L)
{
	return Lua::OpenModule(L, lua_tocfunction(L, lua_upvalueindex(1)));
}

// Scans the built-in table up to its entry with a null name; an unknown chunk gives null.
static lua_CFunction FindKernelChunk(const char* chunkName)
{
	for (const Kav_LuaModule* entry = Kav_LuaKernels; entry->fName; ++entry)
	{
		if (0 == strcmp(entry->fName, chunkName))
		{
			return entry->fLoader;
		}
	}
	return NULL;
}

// The inner function becomes upvalue 1 of OpenKernelChunk, so the two pushes leave a single
// closure on the stack.
static void PushKernelLoader(lua_State* L, lua_CFunction chunkLoader)
{
	lua_pushcfunction(L, chunkLoader);
	lua_pushcclosure(L, &OpenKernelChunk, 1);
}

// The registry table of that name, created when missing.
static void PushRegistryTable(lua_State* L, const char* name)
{
	lua_getfield(L, LUA_REGISTRYINDEX, name);
	if (lua_istable(L, -1))
	{
		return;
	}
	// The non-table value is dropped first. The new table is then duplicated because lua_setfield
	// pops one copy, leaving the other on top for the caller.
	lua_pop(L, 1);
	lua_newtable(L);
	lua_pushvalue(L, -1);
	lua_setfield(L, LUA_REGISTRYINDEX, name);
}

static std::string LoaderTableName(ShaderName::Category category)
{
	// The prefix keeps loader tables apart from the prototype tables, which are stored in the same
	// registry under the bare category name.
	return std::string("orvane.kernel.") + ShaderName::StringForCategory(category);
}

static bool IsEffectCategory(ShaderName::Category category)
{
	// A range test: it depends on the effect categories staying contiguous in the enum, from
	// filter to generator.
	return category >= ShaderName::kCategoryFilter && category <= ShaderName::kCategoryGenerator;
}

// The string field of the table on the top, or null.
static const char* StringField(lua_State* L, int tableIndex, const char* key)
{
	lua_getfield(L, tableIndex, key);
	// Testing for the exact type refuses numbers, which lua_tostring would otherwise convert. The
	// returned pointer belongs to Lua: it holds while the table still refers to the string, so
	// callers keep the table on the stack until they have used it.
	const char* result = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : NULL;
	lua_pop(L, 1);
	return result;
}

ShaderFactory::ShaderFactory(Kav_Allocator* allocator, const ProgramHeader& header)
:	fAllocator(allocator),
	fDefaultShader(NULL),
	fDefaultColorShader(NULL),
	fL(Lua::New(true)),
	fShellVertex(),
	fShellFragment(),
	fDefaultKernelVertex(),
	fDefaultKernelFragment(),
	fProgramHeader(new ProgramHeader(header)),
	fCompilerVerbose(false)
{
	// The metatable has to exist before the first prototype is pushed with it. Initialize builds
	// the default programs while fCompilerVerbose is still false, so a later SetCompilerVerbose
	// does not reach them.
	Lua::InitializeGCMetatable(fL, kPrototypeMetatable, &DeletePrototype);
	Initialize();
}

// Closing the state deletes the prototypes; the default shaders share their
// resources and go last.
ShaderFactory::~ShaderFactory()
{
	delete fProgramHeader;
	Lua::Delete(fL);
	delete fDefaultColorShader;
	delete fDefaultShader;
}

// Without the shell or the default kernel there are no programs at all: no
// default shader and no effects. The loaders are registered all the same.
void ShaderFactory::Initialize()
{
	bool loaded = LoadKernelSources(kShellChunk, fShellVertex, fShellFragment)
		&& LoadKernelSources(kDefaultKernelChunk, fDefaultKernelVertex, fDefaultKernelFragment);
	if (loaded)
	{
		// The default resource has no name and its shader no parameter block; both modes use the
		// same kernel text.
		SharedPtr<ShaderResource> resource(new ShaderResource(ShaderName::kCategoryDefault, NULL));
		resource->SetProgram(ShaderResource::kDefaultMode, NewProgram(fDefaultKernelVertex.c_str(), fDefaultKernelFragment.c_str(), ShaderResource::kDefaultMode));
		resource->SetProgram(ShaderResource::kTexCoordZMode, NewProgram(fDefaultKernelVertex.c_str(), fDefaultKernelFragment.c_str(), ShaderResource::kTexCoordZMode));
		fDefaultShader = new Shader(fAllocator, resource, NULL);
	}
	else
	{
		// An empty shell is the sign NewShaderResource tests, so a shell that loaded without its
		// default kernel must be cleared too.
		fShellVertex.clear();
		fShellFragment.clear();
	}
	RegisterBuiltinLoaders();
}

bool ShaderFactory::LoadKernelSources(const char* chunkName, std::string& vertex, std::string& fragment)
{
	lua_CFunction chunkLoader = FindKernelChunk(chunkName);
	if (!chunkLoader)
	{
		OrvaneLog("ERROR: The built-in kernel (%s) is missing.\n", chunkName);
		return false;
	}

	lua_checkstack(fL, 6);
	// The height is remembered so that lua_settop can drop whatever the call left, on success or
	// failure.
	int top = lua_gettop(fL);
	PushKernelLoader(fL, chunkLoader);
	bool loaded = 0 == Lua::DoCall(fL, 0, 1) && lua_istable(fL, -1);
	const char* vertexText = loaded ? StringField(fL, -1, "vertex") : NULL;
	const char* fragmentText = loaded ? StringField(fL, -1, "fragment") : NULL;
	loaded = vertexText && fragmentText;
	if (loaded)
	{
		// The texts are copied before lua_settop drops the table that keeps them alive. The
		// outputs are written when both fields are strings, so a half-complete definition changes
		// neither.
		vertex = vertexText;
		fragment = fragmentText;
	}
	lua_settop(fL, top);
	return loaded;
}

// Each kernel chunk kernel_<category>_<name>_gl becomes the loader of <name>
// in its category's loader table.
void ShaderFactory::RegisterBuiltinLoaders()
{
	const size_t prefixLength = sizeof(kKernelPrefix) - 1;
	const size_t suffixLength = sizeof(kKernelSuffix) - 1;
	for (const Kav_LuaModule* entry = Kav_LuaKernels; entry->fName; ++entry)
	{
		std::string chunk(entry->fName);
		// The size test comes before the suffix comparison, so the subtraction there cannot wrap
		// below zero, and a name with nothing between prefix and suffix is skipped.
		if (chunk.compare(0, prefixLength, kKernelPrefix) != 0
			|| chunk.size() <= prefixLength + suffixLength
			|| chunk.compare(chunk.size() - suffixLength, suffixLength, kKernelSuffix) != 0)
		{
			continue;
		}
		std::string body = chunk.substr(prefixLength, chunk.size() - prefixLength - suffixLength);
		// The first underscore splits category from name, so the name may hold more of them. For
		// kernel_filter_color_gl the body is filter_color, the separator is at 6 and the loader is
		// stored as color. kernel_default_gl leaves default, which has no separator and is
		// skipped.
		size_t separator = body.find('_');
		if (separator == std::string::npos || separator + 1 >= body.size())
		{
			continue;
		}
		ShaderName::Category category = ShaderName::CategoryForString(body.substr(0, separator).c_str());
		if (!IsEffectCategory(category))
		{
			continue;
		}
		PushRegistryTable(fL, LoaderTableName(category).c_str());
		PushKernelLoader(fL, entry->fLoader);
		lua_setfield(fL, -2, body.c_str() + separator + 1);
		lua_pop(fL, 1);
	}
}

// Joins shell and kernel into the sources of a new program, which the caller owns until it passes
// it to SetProgram.
Program* ShaderFactory::NewProgram(const char* kernelVertex, const char* kernelFragment, ShaderResource::ProgramMode mode) const
{
	Program* program = new Program(fAllocator);
	program->SetCompilerVerbose(fCompilerVerbose);
	if (fCompilerVerbose)
	{
		// The kernel text follows the shell's, so the shell's line count is what separates kernel
		// lines from shell lines in a compile report.
		program->SetVertexKernelStartLine(Program::CountLines(fShellVertex.c_str()));
		program->SetFragmentKernelStartLine(Program::CountLines(fShellFragment.c_str()));
	}
	program->SetVertexShaderSource((fShellVertex + kernelVertex).c_str());
	program->SetFragmentShaderSource((fShellFragment + kernelFragment).c_str());

	std::string header = Program::HeaderForLanguage(Program::kOpenGLES, *fProgramHeader);
	if (mode == ShaderResource::kTexCoordZMode)
	{
		// Inserted at the very front, so the define precedes the rest of the header. It is the one
		// difference between the two modes' programs.
		header.insert(0, "#define TEX_COORD_Z 1\n");
	}
	if (!header.empty())
	{
		program->SetHeaderSource(header.c_str());
	}
	return program;
}

// Without the shell no program could compile: there is no resource.
SharedPtr<ShaderResource> ShaderFactory::NewShaderResource(ShaderName::Category category, const char* name, const char* kernelVertex, const char* kernelFragment) const
{
	if (category == ShaderName::kCategoryDefault || fShellVertex.empty())
	{
		return SharedPtr<ShaderResource>();
	}
	// Each stage falls back on its own: a definition with just a fragment kernel is paired with
	// the default vertex kernel.
	if (!kernelVertex)
	{
		kernelVertex = fDefaultKernelVertex.c_str();
	}
	if (!kernelFragment)
	{
		kernelFragment = fDefaultKernelFragment.c_str();
	}
	SharedPtr<ShaderResource> resource(new ShaderResource(category, name));
	resource->SetProgram(ShaderResource::kDefaultMode, NewProgram(kernelVertex, kernelFragment, ShaderResource::kDefaultMode));
	resource->SetProgram(ShaderResource::kTexCoordZMode, NewProgram(kernelVertex, kernelFragment, ShaderResource::kTexCoordZMode));
	return resource;
}

Shader* ShaderFactory::NewShader(ShaderName::Category category, const char* name)
{
	Shader* prototype = FindPrototype(category, name);
	if (prototype)
	{
		// The prototype stays with the factory; the caller gets a clone it can delete freely. The
		// loader therefore runs on the first successful request, and later ones take this path.
		return prototype->Clone(fAllocator);
	}
	return name ? NewShaderFromKernel(category, name) : NULL;
}

Shader* ShaderFactory::NewShader(const ShaderName& name)
{
	return NewShader(name.GetCategory(), name.GetName());
}

Shader* ShaderFactory::GetDefaultColorShader()
{
	// A failed load leaves the pointer null, so the next call tries again. The shader made here
	// belongs to the factory, and callers must not delete it.
	if (!fDefaultColorShader)
	{
		fDefaultColorShader = NewShader(ShaderName::kCategoryFilter, "color");
	}
	return fDefaultColorShader;
}

// Looks up registry[category][name] and leaves the stack as it found it. The default category has
// no registry entry and is answered from fDefaultShader; a category table is missing until its
// first prototype is stored.
Shader* ShaderFactory::FindPrototype(ShaderName::Category category, const char* name) const
{
	if (category == ShaderName::kCategoryDefault)
	{
		return fDefaultShader;
	}
	const char* categoryName = ShaderName::StringForCategory(category);
	if (!categoryName || !name)
	{
		return NULL;
	}
	lua_getfield(fL, LUA_REGISTRYINDEX, categoryName);
	Shader* result = NULL;
	if (lua_istable(fL, -1))
	{
		lua_getfield(fL, -1, name);
		result = static_cast<Shader*>(Lua::ToUserdata(fL, -1));
		lua_pop(fL, 1);
	}
	lua_pop(fL, 1);
	return result;
}

Shader* ShaderFactory::NewShaderFromKernel(ShaderName::Category category, const char* name)
{
	if (!IsEffectCategory(category))
	{
		return NULL;
	}

	lua_checkstack(fL, 6);
	int top = lua_gettop(fL);
	lua_getfield(fL, LUA_REGISTRYINDEX, LoaderTableName(category).c_str());
	// Without a loader table the non-table value stays on top, and with an unknown name a nil
	// does; neither is a C function, so the test below fails and the result stays null.
	if (lua_istable(fL, -1))
	{
		lua_getfield(fL, -1, name);
	}
	Shader* result = NULL;
	if (lua_iscfunction(fL, -1) && 0 == Lua::DoCall(fL, 0, 1) && lua_istable(fL, -1))
	{
		// An absolute index, since the fields pushed from here on would shift a relative one.
		int definition = lua_gettop(fL);
		SharedPtr<ShaderResource> resource = NewShaderResource(category, name, StringField(fL, definition, "vertex"), StringField(fL, definition, "fragment"));
		if (resource.NotNull())
		{
			lua_getfield(fL, definition, "isTimeDependent");
			resource->SetTimeDependent(lua_toboolean(fL, -1) != 0);
			lua_pop(fL, 1);
			Shader* prototype = NewShaderPrototype(definition, resource);
			// The prototype now belongs to the Lua state, so what goes out is a copy. When any
			// earlier step fails nothing is stored, and the next request runs the loader again.
			result = prototype->Clone(fAllocator);
		}
	}
	lua_settop(fL, top);
	return result;
}

// The prototype is kept as a userdata in registry[category][name]: closing
// the state deletes it.
Shader* ShaderFactory::NewShaderPrototype(int definitionIndex, const SharedPtr<ShaderResource>& resource)
{
	// A vertexData table puts the effect's parameters in the vertices; without one they are
	// uniforms.
	lua_getfield(fL, definitionIndex, "vertexData");
	resource->SetUsesUniforms(!lua_istable(fL, -1));
	lua_pop(fL, 1);

	// The resource owns this block, so the block refers back weakly: a strong reference would form
	// a cycle and neither would be freed.
	ShaderData* defaults = new ShaderData(WeakPtr<ShaderResource>(resource));
	resource->SetDefaultData(defaults);
	// The prototype gets its own copy, because both the shader and the resource delete the block
	// they hold.
	Shader* prototype = new ShaderComposite(fAllocator, resource, defaults->Clone(fAllocator));

	PushRegistryTable(fL, ShaderName::StringForCategory(resource->GetCategory()));
	// The metatable ties deletion to the userdata; lua_setfield then moves it into the table where
	// FindPrototype looks.
	Lua::PushUserdata(fL, prototype, kPrototypeMetatable);
	lua_setfield(fL, -2, resource->GetName());
	lua_pop(fL, 1);
	return prototype;
}

} // namespace Kav
