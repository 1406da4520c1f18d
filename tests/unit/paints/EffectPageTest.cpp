#include "../display/StageDrawSupport.h"

#include "Kav_KernelSampling.h"
#include "Kav_OffscreenAtlas.h"
#include "Kav_OffscreenTargetPool.h"
#include "Kav_Paint.h"
#include "Kav_RectObject.h"
#include "Kav_Shader.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextureFactory.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_TextureVolatile.h"

extern "C"
{
#include "lauxlib.h"
#include "lua.h"
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kav;

namespace
{

// ---------------------------------------------------------------------------
// What kernels read

struct KernelCase
{
		const char* kernel;
		bool answer;
};

// Each kernel's answer, and false for none.
template <size_t N>
void
ExpectAnswers(bool (*ask)(const char*), const KernelCase (&cases)[N])
{
	for (const KernelCase& c : cases)
	{
		EXPECT_EQ(c.answer, ask(c.kernel)) << c.kernel;
	}
	EXPECT_FALSE(ask(nullptr));
}

TEST(KernelSampling, OnlyKernelsReadingTheirTextureAtTheirCoordinateReadOnlyThere)
{
	const KernelCase cases[] = {
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * v_ColorScale; }", true },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 uv )\n{\n\t// texture2D( u_FillSampler0, uv * 2.0 )\n\tP_COLOR vec4 c = texture2D( OrvaneSampler0, uv );\n\treturn vec4( c.a - c.rgb, c.a ) * u_UserData0;\n}", true },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord * 2.0 ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, vec2( 0.5 ) ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * texCoord.x; }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + texture2D( u_FillSampler1, texCoord ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord + u_TexelSize.xy ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, v_TexCoord ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * gl_FragCoord.x; }", false },
		{ "#define T texCoord\nP_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, T ); }", false },
		{ "P_COLOR vec4 read( sampler2D s, vec2 p ) { return texture2D( s, p ); }\nP_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return read( u_FillSampler0, texCoord ); }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { if ( true ) { P_UV vec2 texCoord = vec2( 0.0 ); return texture2D( u_FillSampler0, texCoord ); } }", false },
		{ "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return vec4( 1.0 ); }", true },
		{ "", false },
	};
	ExpectAnswers(KernelSampling::ReadsOnlyAtTexCoord, cases);
}

// Drawn from a page, a vertex kernel would see the page's coordinates and
// texel size.
TEST(KernelSampling, VertexKernelsWorkingOnTheTextureCoordinatesDoNotLeaveThemAlone)
{
	const KernelCase cases[] = {
		{ "P_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { return position; }", true },
		{ "varying P_DEFAULT float k;\n// reads no a_TexCoord\nP_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { k = OrvaneVertexUserData.x; return position; }", true },
		{ "P_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { v_TexCoord = a_TexCoord.xy * 2.0; return position; }", false },
		{ "P_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { position.y += sin( a_TexCoord.x ); return position; }", false },
		{ "P_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { return position + OrvaneTexCoord; }", false },
		{ "P_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { v_TexCoordZ = 2.0; return position; }", false },
		{ "varying P_UV vec2 slot;\nP_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { slot = u_TexelSize.zw * 4.0; return position; }", false },
		{ "#define T a_Tex##Coord\nP_POSITION vec2 VertexKernel( P_POSITION vec2 position ) { return position + T.xy; }", false },
	};
	ExpectAnswers(KernelSampling::LeavesTexCoordsAlone, cases);
}

// ---------------------------------------------------------------------------
// The pages

class CountingQueue : public MShaderReleaseQueue
{
	public:
		~CountingQueue()
		{
			for (CPUResource* resource : fReleased)
			{
				delete resource;
			}
		}
		virtual void QueueRelease(CPUResource* resource) override { fReleased.push_back(resource); }
		std::vector<CPUResource*> fReleased;
};

Shader::TextureInfo
Info(Texture::_Format format, Texture::_Filter filter)
{
	return Shader::TextureInfo{ 32, 32, format, filter, Texture::kClampToEdge };
}

bool
Overlap(const OffscreenSlot& a, const OffscreenSlot& b)
{
	return a.fPage == b.fPage && a.fX < b.fX + b.fWidth && b.fX < a.fX + a.fWidth
		&& a.fY < b.fY + b.fHeight && b.fY < a.fY + a.fHeight;
}

TEST(OffscreenAtlas, SlotsShareAPageByFormatAndFilterAndAnEmptyPageIsReleased)
{
	CountingQueue queue;
	OffscreenAtlas atlas(nullptr, &queue, 128);
	Shader::TextureInfo rgba = Info(Texture::kRGBA, Texture::kLinear);
	std::vector<OffscreenSlot*> slots;
	// 34 x 38 take 36 x 40: three to a shelf row, three shelves.
	for (int i = 0; i < 9; i++)
	{
		OffscreenSlot* slot = atlas.Allocate(rgba, 34, 38);
		ASSERT_NE(nullptr, slot) << i;
		EXPECT_TRUE(OffscreenAtlas::Fits(*slot, 34, 38));
		EXPECT_LE(slot->fX + slot->fWidth, 128u);
		EXPECT_LE(slot->fY + slot->fHeight, 128u);
		for (const OffscreenSlot* other : slots)
		{
			EXPECT_FALSE(Overlap(*slot, *other)) << i;
		}
		slots.push_back(slot);
	}
	EXPECT_EQ(1u, atlas.GetPageCount());
	OffscreenPage* first = slots[0]->fPage;
	EXPECT_EQ(128u, first->fTexture->GetWidth());
	EXPECT_EQ(first->fTexture, first->fFrameBuffer->GetTexture());

	// Full: the next slot opens a page; another filter or format its own.
	OffscreenSlot* next = atlas.Allocate(rgba, 34, 38);
	ASSERT_NE(nullptr, next);
	EXPECT_NE(first, next->fPage);
	OffscreenSlot* nearest = atlas.Allocate(Info(Texture::kRGBA, Texture::kNearest), 10, 10);
	ASSERT_NE(nullptr, nearest);
	EXPECT_EQ(Texture::kNearest, nearest->fPage->fTexture->GetFilter());
	EXPECT_EQ(3u, atlas.GetPageCount());

	// Larger than half a page: no slot.
	EXPECT_EQ(nullptr, atlas.Allocate(rgba, 65, 8));

	// A freed slot is taken again; a page whose last slot goes is released,
	// frame buffer and texture, through the queue.
	OffscreenSlot freed = *slots[4];
	atlas.Free(slots[4]);
	slots[4] = atlas.Allocate(rgba, 34, 38);
	EXPECT_EQ(freed.fPage, slots[4]->fPage);
	EXPECT_EQ(freed.fX, slots[4]->fX);
	EXPECT_EQ(freed.fY, slots[4]->fY);
	atlas.Free(next);
	atlas.Free(nearest);
	EXPECT_EQ(1u, atlas.GetPageCount());
	EXPECT_EQ(4u, queue.fReleased.size());
	for (OffscreenSlot* slot : slots)
	{
		atlas.Free(slot);
	}
	EXPECT_EQ(0u, atlas.GetPageCount());
	EXPECT_EQ(6u, queue.fReleased.size());
}

// ---------------------------------------------------------------------------
// Drawing from the pages

class EffectPageDraw : public DisplayTest::StageDrawFixture<>
{
	protected:
		ShaderFactory& GetFactory() { return *GetDisplay().GetShaderFactory(); }
		OffscreenAtlas& GetAtlas() { return GetFactory().GetTargetPool().GetAtlas(); }

		// A 20 x 20 rect through the effect.
		RectObject* NewRect(const char* effect, float x, float y)
		{
			RectObject* rect = RectObject::NewRect(GetDisplay().GetAllocator(), 20.0f, 20.0f);
			GetDisplay().GetStage()->Insert(-1, rect, false);
			rect->Translate(x, y);
			rect->SetFill(Paint::NewColor(GetDisplay().GetAllocator(), GetDisplay().GetTextureFactory().GetDefault(), 0xff8040ffu));
			Shader* shader = GetFactory().NewShader(ShaderName(effect));
			EXPECT_NE(nullptr, shader) << effect;
			rect->GetFill()->SetEffect(shader);
			return rect;
		}

		void Define(const char* definition)
		{
			lua_State* L = fRuntime.GetL();
			std::string chunk = std::string("return ") + definition;
			ASSERT_EQ(0, luaL_dostring(L, chunk.c_str()));
			ASSERT_TRUE(GetFactory().DefineEffect(L, -1));
			lua_pop(L, 1);
		}

		// The slot of the first node of the rect's graph, or null.
		const OffscreenSlot* SlotOf(RectObject& rect)
		{
			ShaderComposite* root = dynamic_cast<ShaderComposite*>(rect.GetFill()->GetEffect());
			const Shader* input = root ? root->GetInput(0) : nullptr;
			uint32_t x = 0, y = 0;
			return input ? input->GetResultSlot(x, y) : nullptr;
		}
};

// The output node of filter.blurGaussian reads its input a few texels
// along y: 200 kept blurs draw from one page in one draw, where an output
// node that may read anywhere (a custom one) draws each from its own
// target. Slots and pages go with their objects.
TEST_F(EffectPageDraw, KeptBlursDrawFromOnePageInOneDraw)
{
	ASSERT_NE(nullptr, GetDisplay().GetShaderFactory());
	std::vector<RectObject*> rects;
	for (int i = 0; i < 200; i++)
	{
		rects.push_back(NewRect("filter.blurGaussian", float(i % 20 * 16), float(i / 20 * 16)));
	}
	EXPECT_LT(200u, Draw());
	size_t binds = 0;
	EXPECT_EQ(1u, Draw(&binds));
	EXPECT_EQ(1u, binds);
	EXPECT_EQ(1u, GetAtlas().GetPageCount());
	const OffscreenSlot* slot = SlotOf(*rects[0]);
	ASSERT_NE(nullptr, slot);
	EXPECT_EQ(slot->fPage, SlotOf(*rects[199])->fPage);

	// A larger blur needs a wider border of the result's edge: that result
	// moves to a larger slot and still draws with the others.
	ShaderComposite* root = static_cast<ShaderComposite*>(rects[7]->GetFill()->GetEffect());
	OffscreenSlot before = *SlotOf(*rects[7]);
	root->GetData()->SetVertexValue(0, 40.0f);
	Draw();
	EXPECT_EQ(1u, Draw());
	const OffscreenSlot* after = SlotOf(*rects[7]);
	ASSERT_NE(nullptr, after);
	EXPECT_GT(after->fHeight, before.fHeight);

	// Going, the objects give their slots back; the page goes with the last.
	for (int i = 0; i < 199; i++)
	{
		GetDisplay().GetStage()->Remove(0);
	}
	EXPECT_EQ(1u, GetAtlas().GetPageCount());
	Draw();
	EXPECT_EQ(1u, Draw());
	GetDisplay().GetStage()->Remove(0);
	EXPECT_EQ(0u, GetAtlas().GetPageCount());
}

TEST_F(EffectPageDraw, OutputNodesThatMayReadAnywhereKeepTheirInputsApart)
{
	// An output kernel reading a texel down, as the built-in vertical pass
	// does: read from its source, it may read anywhere.
	Define("{ category = 'filter', name = 'down', vertexData = { { name = 'blurSize', default = 4, index = 0 } },"
		   " fragment = 'P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord + vec2( 0.0, u_TexelSize.y ) ); }' }");
	Define("{ category = 'filter', name = 'copy',"
		   " fragment = 'P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * v_ColorScale; }' }");
	Define("{ category = 'filter', name = 'anywhere', graph = { output = 'b', nodes = {"
		   " a = { effect = 'filter.blurHorizontal', input1 = 'paint1' }, b = { effect = 'filter.custom.down', input1 = 'a' } } } }");
	Define("{ category = 'filter', name = 'atPoint', graph = { output = 'b', nodes = {"
		   " a = { effect = 'filter.blurHorizontal', input1 = 'paint1' }, b = { effect = 'filter.custom.copy', input1 = 'a' } } } }");
	// An output node with two inputs reads both at the same coordinates.
	Define("{ category = 'filter', name = 'two', graph = { output = 'c', nodes = {"
		   " a = { effect = 'filter.blurHorizontal', input1 = 'paint1' }, b = { effect = 'filter.custom.copy', input1 = 'a' },"
		   " c = { effect = 'composite.add', input1 = 'a', input2 = 'b' } } } }");
	for (int i = 0; i < 10; i++)
	{
		NewRect("filter.custom.anywhere", float(i * 16), 0.0f);
	}
	Draw();
	EXPECT_EQ(10u, Draw());
	EXPECT_EQ(0u, GetAtlas().GetPageCount());

	// A pointwise output node: the ten join one draw after the ten apart.
	std::vector<RectObject*> atPoint;
	for (int i = 0; i < 10; i++)
	{
		atPoint.push_back(NewRect("filter.custom.atPoint", float(i * 16), 40.0f));
	}
	Draw();
	EXPECT_EQ(11u, Draw());
	EXPECT_NE(nullptr, SlotOf(*atPoint[0]));

	RectObject* two = NewRect("filter.custom.two", 0.0f, 80.0f);
	Draw();
	EXPECT_EQ(12u, Draw());
	EXPECT_EQ(nullptr, SlotOf(*two));
}

} // namespace
