/*
 * Tests the pieces behind shader effects: time functions, outline tracing, and the factory that
 * turns Lua definitions into shaders. Effects are defined from Lua tables, then created by a name
 * such as "filter.custom.v", where "custom" is added to the defined name. Graph effects connect
 * several shaders, and Prepare fills the render data with their textures and program. The last
 * test walks the table of built-in kernels and creates each effect it names.
 */
#include "Kav_LuaModules.h"
#include "Kav_OutlineTracer.h"
#include "Kav_Shader.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShaderProxy.h"
#include "Kav_ShaderInput.h"
#include "Kav_TimeTransform.h"

#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"
#include "Kav_RenderData.h"
#include "Kav_TextureVolatile.h"
#include "Kav_Uniform.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kav;

namespace
{

TEST(TimeTransformTest, FunctionsOfTheTotalTime)
{
	TimeTransform pingpong;
	pingpong.SetPingPong(1.0f);
	EXPECT_FLOAT_EQ(0.25f, pingpong.Transform(0.25f));
	// The time runs up to 1 and back down: 1.5 gives 2 - 1.5 = 0.5, and 2.25 has started upwards
	// again at 0.25.
	EXPECT_FLOAT_EQ(0.5f, pingpong.Transform(1.5f));
	EXPECT_FLOAT_EQ(0.25f, pingpong.Transform(2.25f));

	TimeTransform modulo;
	modulo.SetModulo(2.0f);
	EXPECT_FLOAT_EQ(1.0f, modulo.Transform(5.0f));

	TimeTransform sine;
	sine.SetSine(2.0f, 4.0f, 0.0f);
	// With amplitude 2 and period 4, time 1 is a quarter of the period, where the sine is 1 and
	// the result 2.
	EXPECT_NEAR(2.0f, sine.Transform(1.0f), 1e-5f);

	// The uniform holds the transformed time; the raw time comes back.
	Kav_Allocator* allocator = Kav_AllocatorCreate();
	Uniform time(allocator, Uniform::kScalar);
	time.SetValue(1.5f);
	float raw = 0.0f;
	EXPECT_TRUE(pingpong.Apply(&time, &raw, 7));
	float value = 0.0f;
	time.GetValue(value);
	EXPECT_FLOAT_EQ(0.5f, value);
	EXPECT_FLOAT_EQ(1.5f, raw);
	TimeTransform none;
	// Without a function set, Apply reports that it changed nothing.
	EXPECT_FALSE(none.Apply(&time, &raw, 8));
	Kav_AllocatorDestroy(allocator);
}

// Lays the points out as x0, y0, x1, y1 and so on, so that a whole outline can be compared with
// one list of numbers.
std::vector<float>
Flatten(const OutlineTracer::Points& points)
{
	std::vector<float> result;
	for (const OutlineTracer::Point& p : points)
	{
		result.push_back(p.x);
		result.push_back(p.y);
	}
	return result;
}

TEST(OutlineTracerTest, SquareAndSaddle)
{
	std::vector<uint8_t> pixels(10 * 10 * 4, 255);
	// The outline of a filled 10 by 10 image starts at (1, 0), one step along the top edge, and
	// closes at (0, 0). Points in the middle of a straight edge are dropped, which leaves the
	// corners. The argument 3 is the offset of the alpha byte within a pixel.
	EXPECT_EQ((std::vector<float>{ 1, 0, 10, 0, 10, 10, 0, 10, 0, 0 }),
		Flatten(OutlineTracer::Trace(pixels.data(), 0, 0, 10, 10, 10, 3, 1.0f)));

	// Two pixels touching at a corner: the saddle keeps the walk on the
	// first pixel's border.
	std::vector<uint8_t> diagonal(2 * 2 * 4, 0);
	diagonal[3] = 255;
	// The alpha byte of pixel (1, 1): (1 * 2 + 1) * 4 + 3 = 15, the last of the 16 bytes.
	diagonal[(1 * 2 + 1) * 4 + 3] = 255;
	OutlineTracer::Points points = OutlineTracer::Trace(diagonal.data(), 0, 0, 2, 2, 2, 3, 1.0f);
	ASSERT_FALSE(points.empty());
	EXPECT_EQ(0.0f, points.back().x);
	EXPECT_EQ(0.0f, points.back().y);
}

TEST(OutlineTracerTest, SimplifyKeepsTheFirstOfEqualDistancesAndOnlyStrictlyFarPoints)
{
	OutlineTracer::Points line = { { 0, 0 }, { 1, 2 }, { 2, 2 }, { 3, 0 } };
	// Both inner points lie 2 from the line between the ends, and the first, (1, 2), is kept. From
	// there to (3, 0), the point (2, 2) is only about 0.71 away, so it is dropped.
	EXPECT_EQ((std::vector<float>{ 0, 0, 1, 2, 3, 0 }), Flatten(OutlineTracer::Simplify(line, 1.0f)));
	OutlineTracer::Points near = { { 0, 0 }, { 1, 1 }, { 2, 0 } };
	// The middle point is exactly 1 away, and the tolerance must be exceeded for a point to stay.
	EXPECT_EQ((std::vector<float>{ 0, 0, 2, 0 }), Flatten(OutlineTracer::Simplify(near, 1.0f)));
	// The line between the ends is vertical, where a slope would divide by zero. The middle point
	// is 2 away from it and stays.
	OutlineTracer::Points vertical = { { 0, 0 }, { 2, 5 }, { 0, 10 } };
	EXPECT_EQ(3u, OutlineTracer::Simplify(vertical, 1.0f).size());
}

// A staircase whose every corner is kept used to recurse once per point.
TEST(OutlineTracerTest, LongOutlinesDoNotExhaustTheStack)
{
	OutlineTracer::Points stairs;
	for (int i = 0; i < 400000; ++i)
	{
		// x grows with the square of i, up to about 1.6e8, so the points bend away from a straight
		// line between the ends.
		OutlineTracer::Point p = { (float)i * (float)i * 0.001f, (float)i };
		stairs.push_back(p);
	}
	// Returning at all is the main point; the size only shows that more than the two ends were
	// kept.
	EXPECT_GT(OutlineTracer::Simplify(stairs, 1.0f).size(), 2u);
}

// Gives each test its own allocator, factory and Lua state. The members are declared in the order
// they are needed, since the factory is built with the allocator.
class EffectFactoryTest : public ::testing::Test
{
	protected:
		EffectFactoryTest() :
			fAllocator(Kav_AllocatorCreate()),
			fFactory(new ShaderFactory(fAllocator, ProgramHeader())),
			fL(luaL_newstate())
		{
		}

		~EffectFactoryTest()
		{
			lua_close(fL);
			// Reset by hand because the allocator is destroyed in the next line, while the member
			// itself would be released only after this body has ended.
			fFactory.reset();
			Kav_AllocatorDestroy(fAllocator);
		}

		// Evaluates a Lua table literal and hands the resulting table to the factory from the top
		// of the stack. Gives false when the chunk does not run or the factory refuses the
		// definition.
		bool Define(const char* definition)
		{
			std::string chunk = std::string("return ") + definition;
			if (luaL_dostring(fL, chunk.c_str()) != 0)
			{
				return false;
			}
			bool result = fFactory->DefineEffect(fL, -1);
			lua_pop(fL, 1);
			return result;
		}

		Kav_Allocator* fAllocator;
		std::unique_ptr<ShaderFactory> fFactory;
		lua_State* fL;
};

TEST_F(EffectFactoryTest, ParametersTakeTheirLayoutFromTheDefinition)
{
	ASSERT_TRUE(Define("{ category = 'filter', name = 'v', vertexData = { { name = 'a', default = 0.5, index = 9 }, { name = 'b', default = 2, index = -1 } } }"));
	std::unique_ptr<Shader> v(fFactory->NewShader(ShaderName("filter.custom.v")));
	ASSERT_TRUE(v.get());
	EXPECT_FALSE(v->UsesUniforms());
	// Vertex data has the slots 0 to 3, and an index outside them is clamped: 9 becomes 3 and -1
	// becomes 0. An unknown name gives -1.
	EXPECT_EQ(3, v->GetResource()->GetDataIndex("a"));
	EXPECT_EQ(0, v->GetResource()->GetDataIndex("b"));
	EXPECT_EQ(-1, v->GetResource()->GetDataIndex("c"));
	EXPECT_FLOAT_EQ(0.5f, v->GetData()->GetVertexValue(3));
	EXPECT_FLOAT_EQ(2.0f, v->GetData()->GetVertexValue(0));

	ASSERT_TRUE(Define("{ category = 'filter', name = 'u', uniformData = { { name = 'm', type = 'mat3', index = 1 }, { name = 's', default = 3, index = 2, type = 'nonsense' } } }"));
	std::unique_ptr<Shader> u(fFactory->NewShader(ShaderName("filter.custom.u")));
	ASSERT_TRUE(u.get());
	EXPECT_TRUE(u->UsesUniforms());
	// Starts as a type that neither parameter has, so a look-up that leaves it untouched is
	// noticed.
	Uniform::_DataType type = Uniform::kVec4;
	EXPECT_EQ(1, u->GetResource()->GetUniformDataType("m", type));
	EXPECT_EQ(Uniform::kMat3, type);
	EXPECT_EQ(2, u->GetResource()->GetUniformDataType("s", type));
	// An unknown type name falls back to a scalar, and the default value 3 is still stored.
	EXPECT_EQ(Uniform::kScalar, type);
	float s = 0.0f;
	u->GetData()->GetUniform(2)->GetValue(s);
	EXPECT_FLOAT_EQ(3.0f, s);

	// Both tables: the vertex data wins.
	ASSERT_TRUE(Define("{ category = 'filter', name = 'both', vertexData = { { name = 'a', index = 0 } }, uniformData = { { name = 'b', index = 0 } } }"));
	std::unique_ptr<Shader> both(fFactory->NewShader(ShaderName("filter.custom.both")));
	ASSERT_TRUE(both.get());
	EXPECT_FALSE(both->UsesUniforms());
	EXPECT_EQ(-1, both->GetResource()->GetDataIndex("b"));
}

TEST_F(EffectFactoryTest, GraphsAreWiredFromTheOutputAndNeverCached)
{
	ASSERT_TRUE(Define("{ category = 'filter', name = 'one' }"));
	ASSERT_TRUE(Define("{ category = 'composite', name = 'two' }"));
	// "paint1" feeds both nodes, so the graph is two(one(paint1), paint1) and holds three nodes:
	// out, first and the paint.
	ASSERT_TRUE(Define("{ category = 'filter', name = 'g', graph = { output = 'out', nodes = {"
					   " first = { effect = 'filter.custom.one', input1 = 'paint1' },"
					   " out = { effect = 'composite.custom.two', input1 = 'first', input2 = 'paint1' } } } }"));
	std::unique_ptr<Shader> graph(fFactory->NewShader(ShaderName("filter.custom.g")));
	ShaderComposite* root = dynamic_cast<ShaderComposite*>(graph.get());
	ASSERT_TRUE(root);
	EXPECT_TRUE(root->IsGraphRoot());
	EXPECT_TRUE(root->HasInputs());
	EXPECT_EQ(3u, root->GetNodes().size());
	// The shader returned for a graph is its output node itself, not a wrapper around it.
	EXPECT_EQ(root, root->FindNode("out"));
	Shader* first = root->FindNode("first");
	ASSERT_TRUE(first);
	EXPECT_EQ(root, first->GetRoot());
	EXPECT_STREQ("custom.one", first->GetResource()->GetName());
	ShaderProxy* paint = dynamic_cast<ShaderProxy*>(root->FindNode("paint1"));
	ASSERT_TRUE(paint);
	EXPECT_TRUE(dynamic_cast<ShaderInput*>(paint->GetTarget().GetPointer()));

	std::unique_ptr<Shader> again(fFactory->NewShader(ShaderName("filter.custom.g")));
	ASSERT_TRUE(again.get());
	// Each request builds new nodes, but nodes of the same effect share one resource, as the next
	// check shows.
	EXPECT_NE(root->FindNode("first"), static_cast<ShaderComposite*>(again.get())->FindNode("first"));
	EXPECT_EQ(first->GetResource(), static_cast<ShaderComposite*>(again.get())->FindNode("first")->GetResource());

	// Inner nodes render at the size of the paint's texture on first use and
	// keep it; a "paint1" input stands for the paint's own texture.
	TextureVolatile paintTexture(fAllocator, 64, 32, Texture::kRGBA, Texture::kLinear, Texture::kClampToEdge, Texture::kClampToEdge);
	RenderData data;
	data.fFillTexture0 = &paintTexture;
	// The size 10 by 10 passed here differs from the 64 by 32 texture on purpose: the checks below
	// show which of the two sets the offscreen size.
	root->Prepare(data, 10, 10, ShaderResource::kDefaultMode);
	Texture* offscreen = first->GetOffscreenTexture();
	ASSERT_TRUE(offscreen);
	EXPECT_EQ(64u, offscreen->GetWidth());
	EXPECT_EQ(32u, offscreen->GetHeight());
	// The textures follow the inputs of "out": input1 is the rendered result of "first", and
	// input2 is the paint itself.
	EXPECT_EQ(offscreen, data.fFillTexture0);
	EXPECT_EQ(&paintTexture, data.fFillTexture1);
	EXPECT_EQ(root->GetResource()->GetProgram(ShaderResource::kDefaultMode), data.fProgram);
	TextureVolatile bigger(fAllocator, 128, 128, Texture::kRGBA, Texture::kLinear, Texture::kClampToEdge, Texture::kClampToEdge);
	RenderData again2;
	again2.fFillTexture0 = &bigger;
	root->Prepare(again2, 10, 10, ShaderResource::kDefaultMode);
	// The larger texture does not cause a new offscreen texture; the same object comes back with
	// its old width.
	EXPECT_EQ(offscreen, first->GetOffscreenTexture());
	EXPECT_EQ(64u, first->GetOffscreenTexture()->GetWidth());

	// A clone of a graph root is a single-pass effect.
	std::unique_ptr<Shader> clone(root->Clone(fAllocator));
	EXPECT_FALSE(clone->HasInputs());
}

TEST_F(EffectFactoryTest, GraphsThatRecurseGiveNoEffect)
{
	// "a" is accepted although "b" does not exist yet, so a node's effect is not looked up while
	// defining. The loop between the two shows up only when a shader is requested.
	ASSERT_TRUE(Define("{ category = 'filter', name = 'a', graph = { output = 'x', nodes = { x = { effect = 'filter.custom.b', input1 = 'paint1' } } } }"));
	ASSERT_TRUE(Define("{ category = 'filter', name = 'b', graph = { output = 'x', nodes = { x = { effect = 'filter.custom.a', input1 = 'paint1' } } } }"));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName("filter.custom.a")));
	// Circular in two ways: the node uses the very effect it belongs to, and its input is the node
	// itself.
	ASSERT_TRUE(Define("{ category = 'filter', name = 'c', graph = { output = 'x', nodes = { x = { effect = 'filter.custom.c', input1 = 'x' } } } }"));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName("filter.custom.c")));
	std::string chain = "{ category = 'filter', name = 'chain', graph = { output = 'n0', nodes = {";
	// Makes n0 to n99, each fed by the next: n0 takes n1, and n99 takes n100, which is added below
	// and reads the paint. That is a chain of 101 nodes.
	for (int i = 0; i < 100; ++i)
	{
		chain += " n" + std::to_string(i) + " = { effect = 'filter.custom.ok', input1 = 'n" + std::to_string(i + 1) + "' },";
	}
	chain += " n100 = { effect = 'filter.custom.ok', input1 = 'paint1' } } } }";
	ASSERT_TRUE(Define(chain.c_str()));
	EXPECT_EQ(NULL, fFactory->NewShader(ShaderName("filter.custom.chain")));
	// The factory recovers for the next request.
	ASSERT_TRUE(Define("{ category = 'filter', name = 'ok' }"));
	std::unique_ptr<Shader> ok(fFactory->NewShader(ShaderName("filter.custom.ok")));
	EXPECT_TRUE(ok.get());
}

TEST_F(EffectFactoryTest, UndefinedNodeEffectsKeepWorkingInEarlierGraphs)
{
	ASSERT_TRUE(Define("{ category = 'filter', name = 'leaf' }"));
	ASSERT_TRUE(Define("{ category = 'filter', name = 'tree', graph = { output = 'x', nodes = { y = { effect = 'filter.custom.leaf', input1 = 'paint1' }, x = { effect = 'filter.custom.leaf', input1 = 'y' } } } }"));
	lua_pushstring(fL, "filter.custom.leaf");
	// Undefined after "tree" was defined but before "tree" is first created, so the graph must
	// still find the effect its nodes named.
	EXPECT_TRUE(fFactory->UndefineEffect(fL, -1));
	lua_pop(fL, 1);
	std::unique_ptr<Shader> tree(fFactory->NewShader(ShaderName("filter.custom.tree")));
	ASSERT_TRUE(tree.get());
	// The output node x uses "leaf", and the root of a graph is its output node, hence this name.
	EXPECT_STREQ("custom.leaf", tree->GetResource()->GetName());
	EXPECT_TRUE(ShaderFactory::IsBuiltin(ShaderName::kCategoryGenerator, "bloom"));
	EXPECT_FALSE(ShaderFactory::IsBuiltin(ShaderName::kCategoryDefault, "bloom"));
	EXPECT_EQ(NULL, ShaderFactory::GetBuiltinName(64));
}

// Every built-in chunk names its own category and effect, and the factory
// makes each: 48 filters, 29 composites, 9 generators.
TEST_F(EffectFactoryTest, EveryBuiltinKernelChunkDefinesItsEffect)
{
	int counts[ShaderName::kNumCategories] = { 0, 0, 0, 0 };
	// Kernels may require the shared GLSL chunks, as in the factory's state.
	luaL_openlibs(fL);
	// The table ends with an entry whose name is null. This first pass puts the shared chunks into
	// package.preload, so the second pass can run a kernel that requires one wherever it stands in
	// the table. 12 is the length of "kernel_glsl_".
	for (const Kav_LuaModule* entry = Kav_LuaKernels; entry->fName; ++entry)
	{
		if (0 == strncmp(entry->fName, "kernel_glsl_", 12))
		{
			lua_getglobal(fL, "package");
			lua_getfield(fL, -1, "preload");
			ASSERT_EQ(0, entry->fLoader(fL)) << entry->fName; // pushes the chunk: require runs it
			// Stores the chunk unrun in the preload table, which lies just below it on the stack.
			lua_setfield(fL, -2, entry->fName);
			lua_pop(fL, 2);
		}
	}
	for (const Kav_LuaModule* entry = Kav_LuaKernels; entry->fName; ++entry)
	{
		std::string chunk(entry->fName);
		if (chunk.compare(0, 7, "kernel_") != 0 || chunk == "kernel_default_gl" || chunk.compare(0, 12, "kernel_glsl_") == 0)
		{
			continue;
		}
		// Cuts the 7 characters of "kernel_" and a 3-character ending. A 23-character name such as
		// kernel_filter_wobble_gl leaves 13, "filter_wobble". The split at the first underscore
		// gives "filter" and "wobble", so an effect name may itself contain underscores.
		std::string body = chunk.substr(7, chunk.size() - 7 - 3);
		std::string category = body.substr(0, body.find('_'));
		std::string name = body.substr(body.find('_') + 1);
		ASSERT_EQ(0, entry->fLoader(fL)) << chunk;
		ASSERT_EQ(0, lua_pcall(fL, 0, 1, 0)) << chunk;
		lua_getfield(fL, -1, "category");
		// The table has moved down to -2 because the category was pushed above it. After this the
		// category is at -2 and the name at -1.
		lua_getfield(fL, -2, "name");
		EXPECT_EQ(category, lua_tostring(fL, -2)) << chunk;
		EXPECT_EQ(name, lua_tostring(fL, -1)) << chunk;
		// Removes the two strings and the definition table; the strings must not be read from Lua
		// after this, which is why the copies are used below.
		lua_pop(fL, 3);

		ShaderName::Category c = ShaderName::CategoryForString(category.c_str());
		std::unique_ptr<Shader> shader(fFactory->NewShader(c, name.c_str()));
		EXPECT_TRUE(shader.get()) << chunk;
		counts[c]++;
	}
	EXPECT_EQ(48, counts[ShaderName::kCategoryFilter]);
	EXPECT_EQ(29, counts[ShaderName::kCategoryComposite]);
	EXPECT_EQ(9, counts[ShaderName::kCategoryGenerator]);

	// filter.wobble has no fragment kernel: it takes the default one.
	std::unique_ptr<Shader> wobble(fFactory->NewShader(ShaderName("filter.wobble")));
	std::unique_ptr<Shader> plain(fFactory->NewShader(ShaderName("filter.brightness")));
	const char* fragment = wobble->GetResource()->GetProgram(ShaderResource::kDefaultMode)->GetFragmentShaderSource();
	// This line in the generated source is how the default fragment kernel is recognised.
	EXPECT_NE(nullptr, strstr(fragment, "texture2D( u_FillSampler0, texCoord ) * v_ColorScale;"));
	EXPECT_TRUE(wobble->GetResource()->IsTimeDependent());
	EXPECT_FALSE(plain->GetResource()->IsTimeDependent());
}

} // namespace
