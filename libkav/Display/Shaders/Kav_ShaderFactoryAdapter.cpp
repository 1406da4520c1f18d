/*
 * Stores effect definitions as Lua closures and builds shaders from them on demand. Defining an
 * effect copies its table into the private state and wraps it in a loader; no resource is built
 * until a shader is asked for. Then the loader runs, and its table yields either a plain shader,
 * registered as a prototype and cloned, or a graph of nodes. Registry tables carry the state
 * between calls: loaders by category, prototypes by category, and stubs that tie graphs to the
 * custom effects they name. The building methods leave the private stack at the height they found,
 * because nested graph builds hold absolute stack indices.
 */
#include "Kav_ShaderFactory.h"

#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaModules.h"
#include "Kav_Shader.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderInput.h"
#include "Kav_ShaderProxy.h"
#include "Kav_TimeTransform.h"

#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

// The effect definitions, kept in the factory's private Lua state: the
// kernels' loaders, graphics.defineEffect and its kin, and the graphs and
// prototypes built from definitions.
namespace Kav
{

// NewState, NewShaderPrototype and DeletePrototype have to agree on this name, or a prototype's
// userdata would not be matched with its metatable.
static const char kPrototypeMetatable[] = "Kav_ShaderFactory";

// Built-in kernel chunks are named kernel_<category>_<name>_gl.
static const char kKernelPrefix[] = "kernel_";

static const char kKernelSuffix[] = "_gl";

// Chunks of GLSL that kernels share through require.
static const char kSnippetPrefix[] = "kernel_glsl_";

// Registry key of stubs[category][name]. A stub is an empty table while its effect is defined;
// UndefineEffect puts the loader into its "kernel" field.
static const char kStubsTable[] = "shaderFactory.stubs";

// Graphs nest graphs through their nodes' effects, and nodes feed nodes;
// deeper than this is taken for a loop.
static const int kMaxGraphDepth = 16;

// The output has depth 0, so a chain may reach depth 64 and fails at 65. Paint inputs count as a
// level too.
static const int kMaxNodeDepth = 64;

// Collector handler of a prototype's userdata: Lua owns prototypes, so this is where they die, on
// a collection or when the state closes.
static int
DeletePrototype(lua_State* L)
{
	delete static_cast<Shader*>(Lua::ReleaseUserdata(L, 1, kPrototypeMetatable));
	return 0;
}

lua_State*
ShaderFactory::NewState()
{
	lua_State* L = Lua::New(true);
	Lua::InitializeGCMetatable(L, kPrototypeMetatable, &DeletePrototype);
	return L;
}

void
ShaderFactory::DeleteState(lua_State* L)
{
	Lua::Delete(L);
}

// A kernel loader: runs the chunk whose loader is the upvalue and returns
// the definition table.
static int
OpenKernelChunk(lua_State* L)
{
	return Lua::OpenModule(L, lua_tocfunction(L, lua_upvalueindex(1)));
}

// A custom effect's loader: returns its definition and its graph's stubs.
static int
OpenCustomDefinition(lua_State* L)
{
	// The second value is nil for an effect that is no graph. The definition is the stored table
	// itself, not a copy, so whoever runs the loader must not change it.
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushvalue(L, lua_upvalueindex(2));
	return 2;
}

// Linear search through the module table, which ends at the entry with a null name. Gives null
// when no chunk has that name.
static lua_CFunction
FindKernelChunk(const char* chunkName)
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

// The chunk's loader travels as the upvalue of OpenKernelChunk. The closure is itself a C
// function, which is what NewShaderFromKernel tests for before it calls a loader.
static void
PushKernelLoader(lua_State* L, lua_CFunction chunkLoader)
{
	lua_pushcfunction(L, chunkLoader);
	lua_pushcclosure(L, &OpenKernelChunk, 1);
}

// Makes a shared GLSL chunk reachable through require in the kernels' state.
static void
RegisterSnippet(lua_State* L, const char* chunkName, lua_CFunction chunkLoader)
{
	lua_getglobal(L, "package");
	if (lua_istable(L, -1))
	{
		// The chunk does not run here: require looks its name up in package.preload and runs it on
		// first use.
		lua_getfield(L, -1, "preload");
		if (lua_istable(L, -1))
		{
			PushKernelLoader(L, chunkLoader);
			lua_setfield(L, -2, chunkName);
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
}

// The registry table of that name, created when missing.
static void
PushRegistryTable(lua_State* L, const char* name)
{
	lua_getfield(L, LUA_REGISTRYINDEX, name);
	if (lua_istable(L, -1))
	{
		return;
	}
	lua_pop(L, 1);
	lua_newtable(L);
	// lua_setfield consumes one reference, so the table is duplicated first and one copy stays on
	// the stack for the caller.
	lua_pushvalue(L, -1);
	lua_setfield(L, LUA_REGISTRYINDEX, name);
}

// The prefix keeps the loaders apart from the prototypes, whose registry tables go by the bare
// category string.
static std::string
LoaderTableName(ShaderName::Category category)
{
	return std::string("orvane.kernel.") + ShaderName::StringForCategory(category);
}

// table[key], a table created when missing, pushed.
static void
PushSubtable(lua_State* L, int tableIndex, const char* key)
{
	// A relative index would point elsewhere once the field is pushed. BuildStubs passes -1, so
	// the index is made absolute first.
	tableIndex = Lua::Normalize(L, tableIndex);
	lua_getfield(L, tableIndex, key);
	if (lua_istable(L, -1))
	{
		return;
	}
	lua_pop(L, 1);
	lua_newtable(L);
	lua_pushvalue(L, -1);
	lua_setfield(L, tableIndex, key);
}

// The string field of the table on the top, or null.
static const char*
StringField(lua_State* L, int tableIndex, const char* key)
{
	// The type is compared instead of using lua_isstring, so a number does not pass as text. The
	// value is popped before returning, so the pointer holds only while the table still refers to
	// the string; copy it if the table may go.
	lua_getfield(L, tableIndex, key);
	const char* result = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : NULL;
	lua_pop(L, 1);
	return result;
}

// Runs the chunk once and copies its two texts out. Both strings stay untouched unless vertex and
// fragment are both present.
bool
ShaderFactory::LoadKernelSources(const char* chunkName, std::string& vertex, std::string& fragment)
{
	lua_CFunction chunkLoader = FindKernelChunk(chunkName);
	if (!chunkLoader)
	{
		OrvaneLog("ERROR: The built-in kernel (%s) is missing.\n", chunkName);
		return false;
	}

	lua_checkstack(fL, 6);
	int top = lua_gettop(fL);
	PushKernelLoader(fL, chunkLoader);
	bool loaded = 0 == Lua::DoCall(fL, 0, 1) && lua_istable(fL, -1);
	const char* vertexText = loaded ? StringField(fL, -1, "vertex") : NULL;
	const char* fragmentText = loaded ? StringField(fL, -1, "fragment") : NULL;
	loaded = vertexText && fragmentText;
	if (loaded)
	{
		// Copied before lua_settop drops the definition table, after which the collector may free
		// the texts.
		vertex = vertexText;
		fragment = fragmentText;
	}
	lua_settop(fL, top);
	return loaded;
}

// Each kernel chunk kernel_<category>_<name>_gl becomes the loader of <name>
// in its category's loader table.
void
ShaderFactory::RegisterBuiltinLoaders()
{
	const size_t prefixLength = sizeof(kKernelPrefix) - 1;
	const size_t suffixLength = sizeof(kKernelSuffix) - 1;
	for (const Kav_LuaModule* entry = Kav_LuaKernels; entry->fName; ++entry)
	{
		std::string chunk(entry->fName);
		// Snippets share the kernel prefix, so they have to be sorted out first; otherwise "glsl"
		// would be read as a category.
		if (chunk.compare(0, sizeof(kSnippetPrefix) - 1, kSnippetPrefix) == 0)
		{
			RegisterSnippet(fL, chunk.c_str(), entry->fLoader);
			continue;
		}
		if (chunk.compare(0, prefixLength, kKernelPrefix) != 0
			|| chunk.size() <= prefixLength + suffixLength
			|| chunk.compare(chunk.size() - suffixLength, suffixLength, kKernelSuffix) != 0)
		{
			continue;
		}
		// For kernel_filter_color_gl, 7 characters go in front and 3 at the end, leaving
		// filter_color. The first underscore, at 6, splits it into the category filter and the
		// name color; later underscores stay part of the name.
		std::string body = chunk.substr(prefixLength, chunk.size() - prefixLength - suffixLength);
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

// Pushes stubs[category][name], or nil.
static void
PushStub(lua_State* L, int stubs, ShaderName::Category category, const char* name)
{
	lua_getfield(L, stubs, ShaderName::StringForCategory(category));
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, name);
		// Takes the category table out from under the result, so that one value is pushed on
		// either path.
		lua_remove(L, -2);
	}
	else
	{
		lua_pop(L, 1);
		lua_pushnil(L);
	}
}

// An effect undefined after the graph was defined keeps working for that
// graph through the loader its stub kept.
bool
ShaderFactory::FindStubKernel(ShaderName::Category category, const char* name, int stubs) const
{
	if (!stubs || !name || !IsEffectCategory(category))
	{
		return false;
	}
	PushStub(fL, stubs, category, name);
	bool result = false;
	if (lua_istable(fL, -1))
	{
		lua_getfield(fL, -1, "kernel");
		result = lua_iscfunction(fL, -1) != 0;
		lua_pop(fL, 1);
	}
	lua_pop(fL, 1);
	return result;
}

// Looks up a prototype without making one; the pointer stays owned by the factory or its Lua
// state. Graph effects are not found here, since NewGraph registers none and each request
// assembles a new tree.
Shader*
ShaderFactory::FindPrototype(ShaderName::Category category, const char* name, int stubs) const
{
	if (category == ShaderName::kCategoryDefault)
	{
		return fDefaultShader;
	}
	const char* categoryName = ShaderName::StringForCategory(category);
	// With a kernel in the stub, the graph must use the definition it was made with. A prototype
	// under the same name may belong to a later definition, so it is passed over.
	if (!categoryName || !name || FindStubKernel(category, name, stubs))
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

// Runs the effect's loader and builds from its definition. The stub's kernel takes precedence over
// the category's loader table, and a failure at any step leaves null. The caller owns the result.
Shader*
ShaderFactory::NewShaderFromKernel(ShaderName::Category category, const char* name, int stubs)
{
	if (!IsEffectCategory(category))
	{
		return NULL;
	}

	lua_checkstack(fL, 8);
	int top = lua_gettop(fL);
	if (FindStubKernel(category, name, stubs))
	{
		PushStub(fL, stubs, category, name);
		lua_getfield(fL, -1, "kernel");
	}
	else
	{
		lua_getfield(fL, LUA_REGISTRYINDEX, LoaderTableName(category).c_str());
		if (lua_istable(fL, -1))
		{
			lua_getfield(fL, -1, name);
		}
	}
	Shader* result = NULL;
	// Two results are requested so that the definition sits at -2 whether or not the loader
	// returns stubs. Without a loader the top is no C function, and the test ends here.
	if (lua_iscfunction(fL, -1) && 0 == Lua::DoCall(fL, 0, 2) && lua_istable(fL, -2))
	{
		int definition = lua_gettop(fL) - 1;
		int graphStubs = lua_istable(fL, -1) ? lua_gettop(fL) : 0;
		lua_getfield(fL, definition, "graph");
		bool isGraph = lua_istable(fL, -1);
		lua_pop(fL, 1);
		if (isGraph)
		{
			// The category is part of the name because two categories may hold effects of the same
			// name, and these must not be taken for one graph containing itself.
			std::string fullName = std::string(ShaderName::StringForCategory(category)) + "." + name;
			result = NewGraph(fullName.c_str(), definition, graphStubs);
		}
		else
		{
			SharedPtr<ShaderResource> resource = NewShaderResource(category, name, StringField(fL, definition, "vertex"), StringField(fL, definition, "fragment"));
			if (resource.NotNull())
			{
				lua_getfield(fL, definition, "isTimeDependent");
				resource->SetTimeDependent(lua_toboolean(fL, -1) != 0);
				lua_pop(fL, 1);
				Shader* prototype = NewShaderPrototype(definition, resource);
				// The prototype belongs to the Lua state and can be collected with its effect, so
				// the caller gets a clone.
				result = prototype->Clone(fAllocator);
			}
		}
	}
	lua_settop(fL, top);
	return result;
}

// The prototype is kept as a userdata in registry[category][name]: closing
// the state deletes it.
Shader*
ShaderFactory::NewShaderPrototype(int definitionIndex, const SharedPtr<ShaderResource>& resource)
{
	lua_getfield(fL, definitionIndex, "vertexData");
	// A definition with neither kind of data counts as using uniforms.
	resource->SetUsesUniforms(!lua_istable(fL, -1));
	lua_pop(fL, 1);

	ShaderData* defaults = new ShaderData(WeakPtr<ShaderResource>(resource));
	// The defaults are filled in before they are handed over and cloned, so the resource and the
	// prototype start with equal values in separate objects.
	ReadParameters(definitionIndex, *resource, *defaults);
	resource->SetDefaultData(defaults);
	Shader* prototype = new ShaderComposite(fAllocator, resource, defaults->Clone(fAllocator));

	PushRegistryTable(fL, ShaderName::StringForCategory(resource->GetCategory()));
	// From here on the userdata owns the prototype, and the returned pointer is borrowed.
	Lua::PushUserdata(fL, prototype, kPrototypeMetatable);
	lua_setfield(fL, -2, resource->GetName());
	lua_pop(fL, 1);
	return prototype;
}

// An index of a parameter entry, clamped into the four slots.
static int
IndexField(lua_State* L, int entry)
{
	lua_getfield(L, entry, "index");
	// A missing or non-numeric index reads as 0. An index of 7 becomes 3 and -2 becomes 0.
	int index = (int)lua_tointeger(L, -1);
	lua_pop(L, 1);
	return index < 0 ? 0 : (index > 3 ? 3 : index);
}

// Fills both the resource, which maps parameter names to slots, and the data, which holds the
// default values. vertexData wins: when both tables are present the conflict is logged and
// uniformData is not read.
void
ShaderFactory::ReadParameters(int definitionIndex, ShaderResource& resource, ShaderData& data)
{
	lua_getfield(fL, definitionIndex, "isTimeDependent");
	bool timeDependent = lua_toboolean(fL, -1) != 0;
	lua_pop(fL, 1);
	if (timeDependent)
	{
		ReadTimeTransform(definitionIndex, resource);
	}

	lua_getfield(fL, definitionIndex, "vertexData");
	int vertexData = lua_gettop(fL);
	lua_getfield(fL, definitionIndex, "uniformData");
	int uniformData = lua_gettop(fL);
	if (lua_istable(fL, vertexData))
	{
		for (int i = 1, n = (int)lua_objlen(fL, vertexData); i <= n; ++i)
		{
			lua_rawgeti(fL, vertexData, i);
			if (lua_istable(fL, -1))
			{
				int entry = lua_gettop(fL);
				int index = IndexField(fL, entry);
				const char* name = StringField(fL, entry, "name");
				if (name)
				{
					resource.SetVertexDataIndex(name, index);
				}
				lua_getfield(fL, entry, "default");
				// lua_tonumber gives 0 for a default that is missing or no number.
				data.SetVertexValue(index, (float)lua_tonumber(fL, -1));
				lua_pop(fL, 1);
			}
			lua_pop(fL, 1);
		}
		if (lua_istable(fL, uniformData))
		{
			OrvaneLog("ERROR: Shader (%s) for category (%s) has BOTH vertexData and uniformData, which are mutually exclusive.\n",
				resource.GetName(), ShaderName::StringForCategory(resource.GetCategory()));
		}
	}
	else if (lua_istable(fL, uniformData))
	{
		for (int i = 1, n = (int)lua_objlen(fL, uniformData); i <= n; ++i)
		{
			lua_rawgeti(fL, uniformData, i);
			if (lua_istable(fL, -1))
			{
				int entry = lua_gettop(fL);
				int index = IndexField(fL, entry);
				Uniform::_DataType dataType = Uniform::DataTypeForString(StringField(fL, entry, "type"));
				// A missing or unknown type name falls back to a scalar, which keeps the type
				// within the enum's range.
				if (dataType < Uniform::kScalar || dataType >= Uniform::kNumDataTypes)
				{
					dataType = Uniform::kScalar;
				}
				const char* name = StringField(fL, entry, "name");
				if (name)
				{
					resource.SetUniformData(name, index, dataType);
				}
				// The slot gets its type before SetUniform reads the default from the Lua stack.
				data.InitializeUniform(fAllocator, index, dataType);
				lua_getfield(fL, entry, "default");
				data.SetUniform(fL, lua_gettop(fL), index);
				lua_pop(fL, 1);
			}
			lua_pop(fL, 1);
		}
	}
	lua_pop(fL, 2);
}

// One number parameter of a time transform: its default when missing, a
// warning and the default when it is no number.
static float
TimeParameter(lua_State* L, int table, const char* key, const char* func, float missing)
{
	lua_getfield(L, table, key);
	float result = missing;
	// The type is tested strictly: a numeric string such as "2" draws the warning and leaves the
	// default.
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		result = (float)lua_tonumber(L, -1);
	}
	else if (!lua_isnil(L, -1))
	{
		OrvaneLuaWarning(L, "graphics.defineEffect() ignoring invalid '%s' parameter for %s time transform (expected number but got %s)",
			key, func, luaL_typename(L, -1));
	}
	lua_pop(L, 1);
	return result;
}

// A value that must be positive: a warning and the fallback otherwise.
static float
PositiveTimeParameter(lua_State* L, int table, const char* key, const char* func, float missing)
{
	// A missing key passes silently, since the defaults given are positive. Written as "greater
	// than zero", the test also rejects NaN; a range of 0 warns and becomes 1.
	float value = TimeParameter(L, table, key, func, missing);
	if (value > 0.0f)
	{
		return value;
	}
	OrvaneLuaWarning(L, "graphics.defineEffect() ignoring invalid '%s' parameter for %s time transform (must be positive number)", key, func);
	return missing;
}

// Chooses the transform by the name in func. Without a table or a func string the resource is left
// as it is; an unknown name warns and sets a null transform.
void
ShaderFactory::ReadTimeTransform(int definitionIndex, ShaderResource& resource)
{
	static const float kTwoPi = 6.2831855f;
	lua_getfield(fL, definitionIndex, "timeTransform");
	int table = lua_gettop(fL);
	const char* func = lua_istable(fL, table) ? StringField(fL, table, "func") : NULL;
	if (!func)
	{
		lua_pop(fL, 1);
		return;
	}
	TimeTransform* transform = new TimeTransform();
	if (0 == strcmp(func, "modulo"))
	{
		transform->SetModulo(PositiveTimeParameter(fL, table, "range", func, 1.0f));
	}
	else if (0 == strcmp(func, "pingpong"))
	{
		transform->SetPingPong(PositiveTimeParameter(fL, table, "range", func, 1.0f));
	}
	else if (0 == strcmp(func, "sine"))
	{
		float amplitude = TimeParameter(fL, table, "amplitude", func, 1.0f);
		float period = PositiveTimeParameter(fL, table, "period", func, kTwoPi);
		float shift = TimeParameter(fL, table, "shift", func, 0.0f);
		transform->SetSine(amplitude, period, shift);
	}
	else
	{
		OrvaneLuaWarning(fL, "graphics.defineEffect() ignoring unknown %s time transform", func);
		delete transform;
		transform = NULL;
	}
	resource.SetTimeTransform(transform);
	lua_pop(fL, 1);
}

namespace
{

// These formats take the effect's name first and the detail second, the order in which FailGraph
// receives them.
const char kUnknownNode[] = "ERROR: Could not create graph effect (%s): node (%s) is not defined.\n";
const char kLoop[] = "ERROR: Could not create graph effect (%s): node (%s) takes its own output as input.\n";
const char kNested[] = "ERROR: Could not create graph effect (%s): %s.\n";

// These two names are reserved: NewGraphNode tests for them before it looks in the node table.
bool
IsPaintInput(const std::string& name)
{
	return name == "paint1" || name == "paint2";
}

} // namespace

// The nodes made while a graph is assembled, by node name.
typedef std::map<std::string, SharedPtr<Shader>> NodeTable;

// One graph definition while it is assembled: its node table on the Lua
// stack, the nodes made so far by name, and those on the current path.
struct ShaderFactory::GraphBuild
{
		const char* effectName;
		// Absolute stack index of the node table, which must stay on the stack until the graph is
		// connected. Nested builds push above it and clean up after themselves.
		int nodes;
		int stubs;
		// A node feeding two others is made twice, and the second replaces the first. Inputs are
		// connected by name only after the nodes are made, so both consumers still share one
		// shader.
		NodeTable created;
		std::set<std::string> visiting;
};

// Builds the tree of one graph definition. Node names that are neither an
// input nor a node, nodes without an effect, and loops give no effect: the
// paint then draws as it would without one.
Shader*
ShaderFactory::NewGraph(const char* effectName, int definitionIndex, int stubs)
{
	// The limit uses the same message: with 16 graphs in progress, the next one is refused even if
	// its name is new.
	if (fGraphsInProgress.count(effectName) || (int)fGraphsInProgress.size() >= kMaxGraphDepth)
	{
		FailGraph(kNested, effectName, "it contains itself");
		return NULL;
	}
	lua_getfield(fL, definitionIndex, "graph");
	int graph = lua_gettop(fL);
	lua_getfield(fL, graph, "nodes");
	int nodes = lua_gettop(fL);
	const char* outputText = StringField(fL, graph, "output");
	std::string output = outputText ? outputText : "";
	if (!lua_istable(fL, nodes))
	{
		lua_pop(fL, 2);
		FailGraph(kNested, effectName, "its graph has no nodes");
		return NULL;
	}

	fGraphsInProgress.insert(effectName);
	GraphBuild build = { effectName, nodes, stubs, NodeTable(), std::set<std::string>() };
	// Depth first from the output; the output itself is made last, below.
	NewGraphNode(build, output, false, 0);
	Shader* root = fGraphFailed ? NULL : NewGraphRoot(build, output);
	ShaderComposite* composite = dynamic_cast<ShaderComposite*>(root);
	// An output without inputs has created no nodes, so there is nothing to connect.
	if (composite && !build.created.empty() && !fGraphFailed)
	{
		ConnectGraph(build, *composite, output);
	}
	if (root)
	{
		root->MarkGraphRoot();
	}
	// Taken out again so that the effect can appear a second time elsewhere; only nesting inside
	// itself is refused.
	fGraphsInProgress.erase(effectName);
	lua_pop(fL, 2);
	return root;
}

// A node's effect, or a copy of the default shader when it has none.
Shader*
ShaderFactory::NewNodeShader(const ShaderName& name, int stubs)
{
	Shader* shader = NewShader(name.GetCategory(), name.GetName(), stubs);
	if (!shader && fDefaultShader)
	{
		// A clone, because the node will be given inputs and a root of its own, which must not
		// reach the shared default shader.
		shader = fDefaultShader->Clone(fAllocator);
	}
	return shader;
}

// Makes the node's inputs first, then the node itself unless it is the
// output; a paint input becomes a proxy the root can re-point.
void
ShaderFactory::NewGraphNode(GraphBuild& build, const std::string& name, bool isChild, int depth)
{
	if (fGraphFailed)
	{
		return;
	}
	if (depth > kMaxNodeDepth)
	{
		FailGraph(kNested, build.effectName, "its nodes are chained too deeply");
		return;
	}
	if (IsPaintInput(name))
	{
		SharedPtr<Shader> input(new ShaderInput(fAllocator, 0, name));
		ShaderProxy* proxy = new ShaderProxy(fAllocator);
		proxy->SetTarget(input);
		build.created[name] = SharedPtr<Shader>(proxy);
		return;
	}
	if (build.visiting.count(name))
	{
		FailGraph(kLoop, build.effectName, name.c_str());
		return;
	}
	lua_getfield(fL, build.nodes, name.c_str());
	int node = lua_gettop(fL);
	const char* effect = lua_istable(fL, node) ? StringField(fL, node, "effect") : NULL;
	if (!effect)
	{
		lua_pop(fL, 1);
		FailGraph(kUnknownNode, build.effectName, name.c_str());
		return;
	}
	ShaderName shaderName(effect);
	build.visiting.insert(name);
	const char* inputs[] = { StringField(fL, node, "input1"), StringField(fL, node, "input2") };
	// Names are copied and the node is popped before the recursion, so a deep chain does not pile
	// up stack slots. Afterwards inputs[] only tells whether a name was given.
	std::string inputNames[2] = { inputs[0] ? inputs[0] : "", inputs[1] ? inputs[1] : "" };
	lua_pop(fL, 1);
	for (int i = 0; i < 2; ++i)
	{
		if (inputs[i])
		{
			// Take an output fed by blur and paint1, with blur fed by paint1. The visits are
			// output at depth 0, blur at 1, paint1 at 2, then paint1 again at 1; created ends up
			// holding blur and paint1.
			NewGraphNode(build, inputNames[i], true, depth + 1);
		}
	}
	// The node leaves the path once its inputs are done. Two consumers of one node are no loop; a
	// loop is a name met again while still on the path.
	build.visiting.erase(name);
	if (isChild && !fGraphFailed)
	{
		Shader* shader = NewNodeShader(shaderName, build.stubs);
		if (shader)
		{
			build.created[name] = SharedPtr<Shader>(shader);
		}
	}
}

// The root is kept out of the created table and returned as a plain pointer, since it belongs to
// the caller and the other nodes will belong to it.
Shader*
ShaderFactory::NewGraphRoot(GraphBuild& build, const std::string& output)
{
	lua_getfield(fL, build.nodes, output.c_str());
	const char* effect = lua_istable(fL, -1) ? StringField(fL, -1, "effect") : NULL;
	ShaderName rootName(effect ? effect : "");
	lua_pop(fL, 1);
	return NewNodeShader(rootName, build.stubs);
}

// Points every node at its inputs, in the order of the node names, and
// hands the nodes to the root, whose paint releases what they hold.
void
ShaderFactory::ConnectGraph(GraphBuild& build, ShaderComposite& root, const std::string& output)
{
	std::vector<std::string> keys;
	lua_pushnil(fL);
	while (lua_next(fL, build.nodes))
	{
		// The key's type is tested first because lua_tostring would turn a number key into a
		// string in place and break lua_next.
		if (lua_type(fL, -2) == LUA_TSTRING)
		{
			keys.push_back(std::string(lua_tostring(fL, -2), lua_objlen(fL, -2)));
		}
		lua_pop(fL, 1);
	}
	// lua_next gives no defined order, so sorting makes the order of connection the same on every
	// run.
	std::sort(keys.begin(), keys.end());
	for (const std::string& key : keys)
	{
		NodeTable::iterator entry = build.created.find(key);
		// Nodes that the output does not reach were not made and are skipped.
		ShaderComposite* node = key == output ? &root
											  : (entry == build.created.end() ? NULL : dynamic_cast<ShaderComposite*>(entry->second.GetPointer()));
		if (node)
		{
			ConnectNode(build, root, *node, key);
		}
	}
	root.AddNode(output, &root);
	for (NodeTable::iterator it = build.created.begin(); it != build.created.end(); ++it)
	{
		if (it->second.GetPointer() != &root)
		{
			it->second->SetRoot(&root);
			// The created table dies with NewGraph, and AddNode takes plain pointers. The root's
			// shared reference keeps the nodes alive.
			root.OwnNode(it->second);
		}
	}
}

void
ShaderFactory::ConnectNode(GraphBuild& build, ShaderComposite& root, ShaderComposite& node, const std::string& key)
{
	lua_getfield(fL, build.nodes, key.c_str());
	const char* inputs[] = { StringField(fL, -1, "input1"), StringField(fL, -1, "input2") };
	for (int i = 0; i < 2; ++i)
	{
		NodeTable::iterator input = inputs[i] ? build.created.find(inputs[i]) : build.created.end();
		// No name, or no shader made under it: the input is left unset.
		if (input == build.created.end())
		{
			continue;
		}
		node.SetInput(i, input->second);
		root.AddNode(input->first, input->second.GetPointer());
	}
	lua_pop(fL, 1);
}

// Every node effect of a custom graph that is not built in gets a stub,
// shared under stubs[category][name] and kept in the graph's own table.
void
ShaderFactory::BuildStubs(int definitionIndex)
{
	// Replaces nothing in the definition; it pushes one table, the graph's own stubs, directly
	// above what was on the stack. DefineEffect counts on finding it at definition + 1.
	lua_getfield(fL, definitionIndex, "graph");
	lua_getfield(fL, -1, "nodes");
	int nodes = lua_gettop(fL);
	lua_newtable(fL);
	int own = lua_gettop(fL);
	if (lua_istable(fL, nodes))
	{
		PushRegistryTable(fL, kStubsTable);
		int shared = lua_gettop(fL);
		lua_pushnil(fL);
		while (lua_next(fL, nodes))
		{
			const char* effect = lua_istable(fL, -1) ? StringField(fL, -1, "effect") : NULL;
			ShaderName name(effect ? effect : "");
			// Built-in effects need no stub, because UndefineEffect refuses them.
			if (IsEffectCategory(name.GetCategory()) && !IsBuiltin(name.GetCategory(), name.GetName()))
			{
				const char* categoryName = ShaderName::StringForCategory(name.GetCategory());
				PushSubtable(fL, shared, categoryName);
				PushSubtable(fL, -1, name.GetName());
				PushSubtable(fL, own, categoryName);
				// The stack holds shared[category], the stub and own[category]. The same stub
				// table goes into the graph's own table, so a kernel stored in it later is seen by
				// the graphs that share it.
				lua_pushvalue(fL, -2);
				lua_setfield(fL, -2, name.GetName());
				lua_pop(fL, 3);
			}
			lua_pop(fL, 1);
		}
		lua_pop(fL, 1);
	}
	// With the definition at 1, the graph is at 2, the nodes at 3 and the own table at 4. The own
	// table moves to 2 and the rest is cut off.
	lua_replace(fL, nodes - 1);
	lua_settop(fL, nodes - 1);
}

bool
ShaderFactory::DefineEffect(lua_State* L, int index)
{
	index = Lua::Normalize(L, index);
	if (!lua_istable(L, index))
	{
		OrvaneLog("ERROR: Could not create custom effect. The effect must be a table\n");
		return false;
	}
	lua_getfield(L, index, "category");
	ShaderName::Category category = ShaderName::CategoryForString(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : NULL);
	lua_pop(L, 1);
	if (category == ShaderName::kCategoryDefault)
	{
		OrvaneLog("ERROR: Could not create custom effect. The 'category' property is missing\n");
		return false;
	}
	const char* name = StringField(L, index, "name");
	if (!name)
	{
		OrvaneLog("ERROR: Could not create custom effect. The 'name' property is missing\n");
		return false;
	}
	lua_getfield(L, index, "group");
	// StringField gives null both for a missing group and for one of the wrong type, so presence
	// is tested separately.
	bool hasGroup = !lua_isnil(L, -1);
	lua_pop(L, 1);
	const char* group = StringField(L, index, "group");
	if (hasGroup && !group)
	{
		OrvaneLog("ERROR: Could not create custom effect. The 'group' property is not a string\n");
		return false;
	}
	// The name "glow" becomes "custom.glow" without a group and "my.glow" with the group "my".
	std::string fullName = std::string(group ? group : "custom") + "." + name;
	const char* categoryName = ShaderName::StringForCategory(category);
	if (FindPrototype(category, fullName.c_str(), 0) || IsBuiltin(category, fullName.c_str()))
	{
		OrvaneLog("ERROR: Could not create custom effect. An effect (%s) for category (%s) already exists!\n", fullName.c_str(), categoryName);
		return false;
	}

	lua_checkstack(fL, 8);
	int top = lua_gettop(fL);
	// Separate Lua states cannot share tables, so the definition is copied into the private one.
	Lua::CopyTable(fL, L, index);
	int definition = lua_gettop(fL);
	lua_pushstring(fL, fullName.c_str());
	lua_setfield(fL, definition, "name");
	lua_getfield(fL, definition, "graph");
	bool isGraph = lua_istable(fL, -1);
	lua_pop(fL, 1);
	if (isGraph)
	{
		BuildStubs(definition);
	}
	else
	{
		// Fills the slot BuildStubs would have used, so that definition + 1 is valid for the
		// closure's second upvalue in both cases.
		lua_pushnil(fL);
	}
	PushRegistryTable(fL, LoaderTableName(category).c_str());
	lua_pushvalue(fL, definition);
	lua_pushvalue(fL, definition + 1);
	lua_pushcclosure(fL, &OpenCustomDefinition, 2);
	lua_setfield(fL, -2, fullName.c_str());
	lua_settop(fL, top);
	return true;
}

bool
ShaderFactory::UndefineEffect(lua_State* L, int index)
{
	if (lua_type(L, index) != LUA_TSTRING)
	{
		OrvaneLog("ERROR: Could not undefine custom effect: name is not a string\n");
		return false;
	}
	const char* text = lua_tostring(L, index);
	ShaderName name(text);
	if (name.GetCategory() == ShaderName::kCategoryDefault)
	{
		OrvaneLog("ERROR: Could not undefine custom effect (%s): bad category\n", text);
		return false;
	}
	if (IsBuiltin(name.GetCategory(), name.GetName()))
	{
		OrvaneLog("ERROR: Could not undefine built-in effect (%s)\n", name.GetName());
		return false;
	}
	const char* categoryName = ShaderName::StringForCategory(name.GetCategory());

	lua_checkstack(fL, 8);
	int top = lua_gettop(fL);
	lua_getfield(fL, LUA_REGISTRYINDEX, LoaderTableName(name.GetCategory()).c_str());
	if (lua_istable(fL, -1))
	{
		lua_getfield(fL, -1, name.GetName());
	}
	else
	{
		lua_pushnil(fL);
	}
	int loader = lua_gettop(fL);
	if (lua_isnil(fL, loader) || (lua_isboolean(fL, loader) && !lua_toboolean(fL, loader)))
	{
		lua_settop(fL, top);
		OrvaneLog("ERROR: Could not undefine custom effect (%s): not found\n", name.GetName());
		return false;
	}

	lua_getfield(fL, LUA_REGISTRYINDEX, categoryName);
	if (lua_istable(fL, -1))
	{
		// Drops the registry's reference to the prototype, which lets the collection below delete
		// it.
		lua_pushnil(fL);
		lua_setfield(fL, -2, name.GetName());
	}
	lua_getfield(fL, LUA_REGISTRYINDEX, kStubsTable);
	if (lua_istable(fL, -1))
	{
		lua_getfield(fL, -1, categoryName);
		if (lua_istable(fL, -1))
		{
			lua_getfield(fL, -1, name.GetName());
			if (lua_istable(fL, -1))
			{
				// Older graphs hold this same stub table, so through it they keep the loader of
				// the effect being undefined.
				lua_pushvalue(fL, loader);
				lua_setfield(fL, -2, "kernel");
				// The stub leaves the shared table. A later definition of the same name gets a new
				// stub, while older graphs keep the old one and its kernel.
				lua_pushnil(fL);
				lua_setfield(fL, -3, name.GetName());
			}
		}
	}
	lua_settop(fL, top);
	// The prototype goes now, not at some later collection.
	lua_gc(fL, LUA_GCCOLLECT, 0);
	return true;
}

// Two stacks are in play: the result is built on the caller's L, while the names are read from the
// private state and copied across.
void
ShaderFactory::ListEffects(lua_State* L, ShaderName::Category category) const
{
	lua_newtable(L);
	int count = 0;
	if (IsEffectCategory(category))
	{
		for (; GetBuiltinName(count); ++count)
		{
			lua_pushstring(L, GetBuiltinName(count));
			lua_rawseti(L, -2, count + 1);
		}
	}
	const char* categoryName = category == ShaderName::kCategoryDefault ? "default" : ShaderName::StringForCategory(category);
	if (!categoryName)
	{
		return;
	}
	PushRegistryTable(fL, categoryName);
	lua_pushnil(fL);
	while (lua_next(fL, -2))
	{
		if (lua_type(fL, -2) == LUA_TSTRING)
		{
			lua_pushstring(L, lua_tostring(fL, -2));
			// Numbering goes on after the reserved names: with 64 of them, the first effect found
			// lands at 65. For the default category it starts at 1.
			lua_rawseti(L, -2, ++count);
		}
		lua_pop(fL, 1);
	}
	lua_pop(fL, 1);
}

} // namespace Kav
