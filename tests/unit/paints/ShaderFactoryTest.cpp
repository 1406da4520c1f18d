/*
 * Checks how ShaderFactory turns Lua kernel chunks into shaders. LoadDefinition runs a chunk in a
 * separate Lua state and returns its string fields, so the tests can build the expected source
 * themselves, shell text followed by kernel text, and compare it with what the factory's programs
 * hold. The remaining tests cover sharing between a prototype and its clones, the answer to
 * unknown names, and the kernel start lines recorded for verbose programs.
 */
#include "Kav_LuaModules.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShaderResource.h"

#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

using namespace Kav;

namespace
{

typedef std::map<std::string, std::string> Definition;

// The string fields of a kernel chunk's definition table, read in a Lua
// state of the test's own.
Definition
LoadDefinition(lua_CFunction chunkLoader)
{
	Definition result;
	lua_State* L = luaL_newstate();
	// The loader leaves the compiled chunk on the stack and the call replaces it with its one
	// result. If loading or running fails, or the result is no table, the definition stays empty.
	if (0 == chunkLoader(L) && 0 == lua_pcall(L, 0, 1, 0) && lua_istable(L, -1))
	{
		lua_pushnil(L);
		while (lua_next(L, -2))
		{
			// The key's type is tested before lua_tostring, which would turn a number key into a
			// string in place and upset lua_next.
			if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING)
			{
				// The text is copied into std::string here because closing the state frees Lua's
				// own strings.
				result[lua_tostring(L, -2)] = lua_tostring(L, -1);
			}
			// Pops the value only; the key must stay on the stack for lua_next to find the
			// following entry.
			lua_pop(L, 1);
		}
	}
	lua_close(L);
	return result;
}

// For text ending in a newline this is also the zero-based line on which anything appended to it
// starts: "a\nb\n" gives 2.
int
CountLines(const std::string& text)
{
	return int(std::count(text.begin(), text.end(), '\n'));
}

class ShaderFactoryTest : public ::testing::Test
{
	protected:
		ShaderFactoryTest() :
			fAllocator(Kav_AllocatorCreate()),
			fFactory(new ShaderFactory(fAllocator, ProgramHeader())),
			fShell(LoadDefinition(Kav_LuaLoad_shell_default_gl)),
			fDefaultKernel(LoadDefinition(Kav_LuaLoad_kernel_default_gl))
		{
		}

		~ShaderFactoryTest()
		{
			// The factory was made with the allocator, so it has to go first.
			fFactory.reset();
			Kav_AllocatorDestroy(fAllocator);
		}

		Kav_Allocator* fAllocator;
		std::unique_ptr<ShaderFactory> fFactory;
		Definition fShell;
		Definition fDefaultKernel;
};

TEST_F(ShaderFactoryTest, KernelChunksHoldTheirDefinitions)
{
	ASSERT_FALSE(fShell["vertex"].empty());
	// The shell declares both kernel functions, so its code may call them although their
	// definitions are only appended after it.
	EXPECT_NE(std::string::npos, fShell["vertex"].find("P_POSITION vec2 VertexKernel( P_POSITION vec2 position );"));
	EXPECT_NE(std::string::npos, fShell["fragment"].find("P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord );"));
	EXPECT_EQ("default", fShell["category"]);

	Definition color = LoadDefinition(Kav_LuaLoad_kernel_filter_color_gl);
	EXPECT_EQ("glsl", color["language"]);
	EXPECT_EQ("filter", color["category"]);
	EXPECT_EQ("color", color["name"]);
	// Uses count, because operator[] would insert an empty entry for a missing key.
	EXPECT_EQ(0u, color.count("vertex"));
	EXPECT_NE(std::string::npos, color["fragment"].find("return v_ColorScale;"));
}

TEST_F(ShaderFactoryTest, DefaultShaderJoinsTheShellAndTheDefaultKernel)
{
	Shader* shader = fFactory->GetDefaultShader();
	ASSERT_NE((Shader*)NULL, shader);
	EXPECT_EQ(ShaderName::kCategoryDefault, shader->GetCategory());
	EXPECT_EQ(NULL, shader->GetData());

	const ShaderResource* resource = shader->GetResource().GetPointer();
	std::string header = Program::HeaderForLanguage(Program::kOpenGLES, ProgramHeader());
	for (int mode = 0; mode < ShaderResource::kNumProgramModes; ++mode)
	{
		const Program* program = resource->GetProgram(ShaderResource::ProgramMode(mode));
		ASSERT_NE((const Program*)NULL, program);
		EXPECT_EQ(fShell["vertex"] + fDefaultKernel["vertex"], program->GetVertexShaderSource());
		EXPECT_EQ(fShell["fragment"] + fDefaultKernel["fragment"], program->GetFragmentShaderSource());
		// Every mode but the first puts the define in front of the same header; the shader sources
		// do not differ between modes.
		EXPECT_EQ(mode ? "#define TEX_COORD_Z 1\n" + header : header, program->GetHeaderSource());
		EXPECT_EQ(resource, program->GetShaderResource());
		EXPECT_FALSE(program->IsCompilerVerbose());
		// Start lines are recorded for verbose programs only, so this one reports 0.
		EXPECT_EQ(0, program->GetFragmentKernelStartLine());
	}
	std::string vertex = resource->GetProgram(ShaderResource::kDefaultMode)->GetVertexShaderSource();
	EXPECT_NE(std::string::npos, vertex.find("void main()"));
	EXPECT_NE(std::string::npos, vertex.find("VertexKernel( a_Position )"));
}

TEST_F(ShaderFactoryTest, FilterColorIsTheDefaultColorShader)
{
	Shader* color = fFactory->GetDefaultColorShader();
	ASSERT_NE((Shader*)NULL, color);
	// The factory keeps this shader and returns the same pointer each time, whereas the result of
	// NewShader belongs to the caller.
	EXPECT_EQ(color, fFactory->GetDefaultColorShader());
	EXPECT_EQ(ShaderName::kCategoryFilter, color->GetCategory());
	EXPECT_STREQ("color", color->GetResource()->GetName());
	EXPECT_TRUE(color->UsesUniforms());
	ASSERT_NE((ShaderData*)NULL, color->GetData());
	EXPECT_EQ(color, color->GetData()->GetOwner());

	// Without a vertex kernel of its own it takes the default one.
	Definition kernel = LoadDefinition(Kav_LuaLoad_kernel_filter_color_gl);
	const Program* program = color->GetResource()->GetProgram(ShaderResource::kDefaultMode);
	EXPECT_EQ(fShell["vertex"] + fDefaultKernel["vertex"], program->GetVertexShaderSource());
	EXPECT_EQ(fShell["fragment"] + kernel["fragment"], program->GetFragmentShaderSource());

	// Later requests clone the prototype: same programs, own parameters.
	std::unique_ptr<Shader> other(fFactory->NewShader(ShaderName("filter.color")));
	ASSERT_NE((Shader*)NULL, other.get());
	EXPECT_NE(color, other.get());
	EXPECT_EQ(color->GetResource(), other->GetResource());
	EXPECT_NE(color->GetData(), other->GetData());
}

TEST_F(ShaderFactoryTest, UnknownEffectsGiveNoShader)
{
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName::kCategoryFilter, "noSuchEffect"));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName::kCategoryGenerator, "noSuchEffect"));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName::kCategoryFilter, NULL));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName::kNumCategories, "color"));

	// A name without a category stands for the default shader.
	std::unique_ptr<Shader> plain(fFactory->NewShader(ShaderName("color")));
	ASSERT_NE((Shader*)NULL, plain.get());
	EXPECT_EQ(fFactory->GetDefaultShader()->GetResource(), plain->GetResource());
}

TEST_F(ShaderFactoryTest, VerboseProgramsKnowWhereTheKernelsStart)
{
	// Must come before the first request for the effect, as its programs are created then.
	fFactory->SetCompilerVerbose(true);
	std::unique_ptr<Shader> color(fFactory->NewShader(ShaderName::kCategoryFilter, "color"));
	const Program* program = color->GetResource()->GetProgram(ShaderResource::kTexCoordZMode);
	EXPECT_TRUE(program->IsCompilerVerbose());
	EXPECT_EQ(CountLines(fShell["vertex"]), program->GetVertexKernelStartLine());
	EXPECT_EQ(CountLines(fShell["fragment"]), program->GetFragmentKernelStartLine());

	// The kernel's definition begins on the line after the shell's last.
	std::string fragment = program->GetFragmentShaderSource();
	// Searches from the end, because the shell's declaration of FragmentKernel begins with the
	// same words and a forward search would stop there.
	size_t kernel = fragment.rfind("P_COLOR vec4 FragmentKernel");
	EXPECT_EQ(program->GetFragmentKernelStartLine(), CountLines(fragment.substr(0, kernel)));
}

} // namespace
