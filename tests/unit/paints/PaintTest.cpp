/*
 * Checks what a Paint tells its observer when it changes, what it writes into a RenderData and
 * into vertices, and how it owns an attached effect; two further tests cover the built-in textures
 * and the parsing of shader names. The fixture hooks a RecordingObserver to a white paint, so
 * notifications pile up until TakeFlags empties them. The paint's own dirty bits are a separate
 * record: SetValid clears them, and UpdatePaint and UpdateColor clear those for the parts they
 * have written. Several tests reset one or both first, so that setup does not count towards the
 * step they look at.
 */
#include "PaintTestSupport.h"

#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderResource.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_WeakPtr.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Texture.h"
#include "Kav_Uniform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kav;

namespace
{

// A shader whose deletion the test can see.
class TrackedShader : public Shader
{
	public:
		TrackedShader(const SharedPtr<ShaderResource>& resource, ShaderData* data, bool* deleted) :
			Shader(NULL, resource, data),
			fDeleted(deleted)
		{
		}
		~TrackedShader() { *fDeleted = true; }

	private:
		// Not owned: it points at a bool in the test, which must outlive the shader because the
		// destructor writes through it.
		bool* fDeleted;
};

class PaintTest : public ::testing::Test
{
	protected:
		PaintTest() :
			fAllocator(Kav_AllocatorCreate()),
			fTextures(fAllocator),
			fPaint(Paint::NewColor(fAllocator, fTextures.GetDefault(), kColorWhite))
		{
			// Attached once the paint is built, so nothing raised during its creation is recorded
			// and a test starts with no flags.
			fPaint->SetObserver(&fObserver);
		}

		~PaintTest()
		{
			// Reset by hand, because the member would otherwise be destroyed only after this body,
			// when the allocator the paint was made with is already gone.
			fPaint.reset();
			Kav_AllocatorDestroy(fAllocator);
		}

		// An effect of its own resource: parameters in uniforms or in vertices.
		static Shader* NewEffect(bool usesUniforms, bool* deleted = NULL)
		{
			SharedPtr<ShaderResource> resource(new ShaderResource(ShaderName::kCategoryFilter, "test"));
			resource->SetUsesUniforms(usesUniforms);
			// The parameters get only a weak reference, so they do not keep the resource alive;
			// the shared one goes to the shader, which the caller owns.
			ShaderData* data = new ShaderData(WeakPtr<ShaderResource>(resource));
			if (deleted)
			{
				return new TrackedShader(resource, data, deleted);
			}
			return new Shader(NULL, resource, data);
		}

		// Swapping with an empty vector hands out the flags and clears the observer's list in one
		// step, so the next call returns only what was raised after this one.
		std::vector<uint16_t> TakeFlags()
		{
			std::vector<uint16_t> result;
			result.swap(fObserver.fFlags);
			return result;
		}

		// The order of these members matters: they are initialized from top to bottom, and the
		// paint is built from the allocator and the factory's default texture.
		Kav_Allocator* fAllocator;
		TextureFactory fTextures;
		RecordingObserver fObserver;
		std::unique_ptr<Paint> fPaint;
};

typedef std::vector<uint16_t> Flags;

TEST_F(PaintTest, InvalidateMapsEachKindToItsDisplayFlag)
{
	// The lookup takes the whole value, not bit by bit: blend and uniforms each give 0x02, yet the
	// two together give 0x00. A kind without a display flag still notifies the observer once, with
	// 0.
	struct Case
	{
			uint8_t kind;
			uint16_t flags;
	} cases[] = {
		{ 0x01, 0x04 },
		{ Paint::kUserDataFlag, 0x04 },
		{ Paint::kBlendFlag, 0x02 },
		{ Paint::kUniformsFlag, 0x02 },
		{ Paint::kTextureTransformFlag, 0x01 },
		{ 0x20, 0x00 },
		{ Paint::kBlendFlag | Paint::kUniformsFlag, 0x00 },
	};
	for (const Case& c : cases)
	{
		// With every bit valid beforehand, only the Invalidate below can make the kind dirty.
		fPaint->SetValid(0xFF);
		fPaint->Invalidate(c.kind);
		EXPECT_TRUE(fPaint->IsDirty(c.kind)) << int(c.kind);
		EXPECT_EQ(Flags({ c.flags }), TakeFlags()) << int(c.kind);
	}
}

TEST_F(PaintTest, UpdatePaintCopiesBlendOnlyWhileDirtyAndAlwaysTheTexture)
{
	fPaint->SetBlendMode(BlendMode(BlendMode::kSrcAlpha, BlendMode::kOne, BlendMode::kZero, BlendMode::kOne));
	fPaint->SetBlendEquation(RenderTypes::kSubtractEquation);

	RenderData data;
	fPaint->UpdatePaint(data);
	EXPECT_EQ(BlendMode(BlendMode::kSrcAlpha, BlendMode::kOne, BlendMode::kZero, BlendMode::kOne), data.fBlendMode);
	EXPECT_EQ(RenderTypes::kSubtractEquation, data.fBlendEquation);
	// The factory keeps no reference of its own, so it returns this same texture only because the
	// paint still holds it.
	EXPECT_EQ(fTextures.GetDefault()->GetTexture(), data.fFillTexture0);
	EXPECT_FALSE(fPaint->IsDirty(Paint::kBlendFlag));

	// The blend bit is clean by now, so a second record keeps the blend it was constructed with
	// and receives just the texture.
	RenderData other;
	fPaint->UpdatePaint(other);
	EXPECT_EQ(BlendMode(), other.fBlendMode);
	EXPECT_EQ(data.fFillTexture0, other.fFillTexture0);
}

TEST_F(PaintTest, UnchangedColorOrBlendDoesNotInvalidate)
{
	// A new colour paint already has these four values, so none of the calls may notify.
	fPaint->SetColor(kColorWhite);
	fPaint->SetBlend(RenderTypes::kNormal);
	fPaint->SetBlendMode(BlendMode());
	fPaint->SetBlendEquation(RenderTypes::kAddEquation);
	EXPECT_TRUE(TakeFlags().empty());

	fPaint->SetValid(0xFF);
	fPaint->SetColor(0x800000FF);
	EXPECT_EQ(Flags({ 0x04 }), TakeFlags());
	// A colour change notifies the observer but sets no dirty bit, as UpdateColor writes the
	// colours on every call.
	EXPECT_FALSE(fPaint->IsDirty(0xFF));
	EXPECT_EQ(0x800000FFu, fPaint->GetColor());
}

TEST_F(PaintTest, SetBlendReplacesTheFactorsForTheType)
{
	fPaint->SetValid(0xFF);
	fPaint->SetBlend(RenderTypes::kAdditive);
	EXPECT_EQ(Flags({ 0x02 }), TakeFlags());
	EXPECT_TRUE(fPaint->IsDirty(Paint::kBlendFlag));
	EXPECT_EQ(BlendMode(BlendMode::kOne, BlendMode::kOne, BlendMode::kOne, BlendMode::kOne), fPaint->GetBlendMode());
	EXPECT_EQ(RenderTypes::kAdditive, fPaint->GetBlend());
}

TEST_F(PaintTest, ColorDiffersTreatsNullAsDifferent)
{
	// Both calls build opaque red: a packed colour has red in its lowest byte and alpha in its
	// highest, so 255, 0, 0, 255 equals 0xFF0000FF.
	std::unique_ptr<Paint> red(Paint::NewColorFromBytes(fAllocator, fTextures.GetDefault(), 255, 0, 0, 255));
	std::unique_ptr<Paint> alsoRed(Paint::NewColor(fAllocator, fTextures.GetDefault(), 0xFF0000FF));
	EXPECT_FALSE(Paint::ColorDiffers(red.get(), alsoRed.get()));
	EXPECT_TRUE(Paint::ColorDiffers(red.get(), fPaint.get()));
	EXPECT_TRUE(Paint::ColorDiffers(red.get(), NULL));
	EXPECT_TRUE(Paint::ColorDiffers(NULL, NULL));
}

TEST_F(PaintTest, UpdateColorScalesByAlphaAndModulatesPerVertexColors)
{
	// Worked example for white at alpha 128: the alpha becomes 255 * 128 >> 8 = 127 (0x7F), then
	// each colour channel 255 * 127 >> 8 = 126 (0x7E). Multiplying by a white vertex takes another
	// step down, to 0x7E and 0x7D. At full alpha the premultiplying is skipped, so opaque colours
	// keep their 255.
	struct Case
	{
			Color paint;
			uint8_t alpha;
			bool perVertex;
			Color vertex;
			Color expected;
	} cases[] = {
		{ kColorWhite, 255, false, 0, kColorWhite },
		// Premultiplied with a shift by 8.
		{ 0x800000FF, 255, false, 0, 0x8000007F },
		{ kColorWhite, 128, false, 0, 0x7F7E7E7E },
		// Opaque white leaves per-vertex colours alone.
		{ kColorWhite, 255, true, 0x28141E0A, 0x28141E0A },
		// Anything else multiplies them: full intensity gives 254.
		{ 0xFF0000FF, 255, true, kColorWhite, 0xFE0000FE },
		{ kColorWhite, 128, true, kColorWhite, 0x7E7D7D7D },
	};
	for (const Case& c : cases)
	{
		Geometry geometry(fAllocator, Geometry::kTriangleStrip, 4, 0, false);
		geometry.SetVerticesUsed(4);
		Array<uint32_t> colors(fAllocator);
		if (c.perVertex)
		{
			geometry.AttachPerVertexColors(&colors, 4);
			for (int i = 0; i < 4; ++i)
			{
				colors[i] = c.vertex;
			}
		}
		fPaint->SetColor(c.paint);

		EXPECT_EQ(4u, fPaint->UpdateColor(geometry, c.alpha));
		for (int i = 0; i < 4; ++i)
		{
			const Geometry::Vertex& v = geometry.GetVertexData()[i];
			RGBA written = { v.rs, v.gs, v.bs, v.as };
			EXPECT_EQ(c.expected, written.ToColor()) << std::hex << c.paint << " alpha " << std::dec << int(c.alpha);
		}
		// The geometry must let go of the array here: colors was declared after it and is
		// therefore destroyed first.
		geometry.AttachPerVertexColors(NULL, 0);
	}
}

TEST_F(PaintTest, SettingAndRemovingAnEffectInvalidatesTheProgramAndDeletesTheOldOne)
{
	bool deleted = false;
	fPaint->SetValid(0xFF);
	fPaint->SetEffect(NewEffect(false, &deleted));
	// Two notifications arrive in this order: one for the effect's vertex parameters, then one for
	// the changed program. Removal further down raises only the second.
	EXPECT_EQ(Flags({ 0x04, 0x12 }), TakeFlags());
	EXPECT_TRUE(fPaint->IsDirty(Paint::kUserDataFlag));
	EXPECT_EQ(fPaint.get(), fPaint->GetEffect()->GetPaint());

	fPaint->SetEffect(fPaint->GetEffect());
	EXPECT_TRUE(TakeFlags().empty());

	// The paint deletes the effect during this call, which also keeps the destructor from writing
	// to the local bool after the test has returned.
	fPaint->SetEffect(NULL);
	EXPECT_EQ(Flags({ 0x12 }), TakeFlags());
	EXPECT_TRUE(deleted);
	EXPECT_EQ(NULL, fPaint->GetEffect());
}

TEST_F(PaintTest, VertexParametersReachEveryVertexOnce)
{
	fPaint->SetEffect(NewEffect(false));
	ShaderData* data = fPaint->GetEffect()->GetData();
	TakeFlags();
	data->SetVertexValue(0, 0.3f);
	// Index 7 ends up in slot 3, which is read back below and reaches the vertices as uw.
	data->SetVertexValue(7, 2.0f);
	// Each value set notifies again, although the first one has already made the parameters dirty.
	EXPECT_EQ(Flags({ 0x04, 0x04 }), TakeFlags());
	EXPECT_FLOAT_EQ(2.0f, data->GetVertexValue(3));

	Geometry geometry(fAllocator);
	geometry.SetVerticesUsed(4);
	fPaint->UpdateColor(geometry, 255);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(0.3f, geometry.GetVertexData()[i].ux);
		EXPECT_FLOAT_EQ(2.0f, geometry.GetVertexData()[i].uw);
	}
	EXPECT_FALSE(fPaint->IsDirty(Paint::kUserDataFlag));

	// Not dirty any more: the vertices are left as they are.
	geometry.GetVertexData()[0].ux = 5.0f;
	fPaint->UpdateColor(geometry, 255);
	EXPECT_FLOAT_EQ(5.0f, geometry.GetVertexData()[0].ux);
}

TEST_F(PaintTest, UniformParametersFillAndClearTheUserUniforms)
{
	fPaint->SetEffect(NewEffect(true));
	ShaderData* data = fPaint->GetEffect()->GetData();
	TakeFlags();
	data->InitializeUniform(fAllocator, 1, Uniform::kVec4);
	EXPECT_EQ(Flags({ 0x02 }), TakeFlags());

	RenderData record;
	fPaint->UpdatePaint(record);
	// Slots without a uniform give NULL. The filled one hands over the effect's own Uniform
	// pointer, not a copy.
	EXPECT_EQ(NULL, record.fUserUniform0);
	EXPECT_EQ(data->GetUniform(1), record.fUserUniform1);
	EXPECT_NE((Uniform*)NULL, record.fUserUniform1);
	EXPECT_FALSE(fPaint->IsDirty(Paint::kUniformsFlag));

	// Removing it dirties the slots again, which are then emptied; its
	// uniform goes to the object's release queue.
	Uniform* uniform = data->GetUniform(1);
	fPaint->SetEffect(NULL);
	// The uniform slots are reported before the program. The pointer was fetched beforehand
	// because the effect, and its data with it, is gone after the call.
	EXPECT_EQ(Flags({ 0x02, 0x12 }), TakeFlags());
	fPaint->UpdatePaint(record);
	EXPECT_EQ(NULL, record.fUserUniform1);
	EXPECT_EQ(std::vector<CPUResource*>({ uniform }), fObserver.fReleased);
}

TEST_F(PaintTest, EffectsWithoutAnObserverFreeTheirUniforms)
{
	// With no observer there is neither a queue for the uniform nor anyone to notify, so both
	// lists stay empty.
	fPaint->SetObserver(NULL);
	fPaint->SetEffect(NewEffect(true));
	fPaint->GetEffect()->GetData()->InitializeUniform(fAllocator, 0, Uniform::kMat4);
	fPaint->SetEffect(NULL);
	EXPECT_TRUE(fObserver.fReleased.empty());
	EXPECT_TRUE(fObserver.fFlags.empty());
}

TEST_F(PaintTest, ClonedParametersKeepTheirValuesButNotTheirOwner)
{
	std::unique_ptr<Shader> vertexEffect(NewEffect(false));
	vertexEffect->GetData()->SetVertexValue(2, 4.0f);
	std::unique_ptr<Shader> vertexClone(vertexEffect->Clone(fAllocator));
	EXPECT_FLOAT_EQ(4.0f, vertexClone->GetData()->GetVertexValue(2));
	EXPECT_EQ(vertexClone.get(), vertexClone->GetData()->GetOwner());

	std::unique_ptr<Shader> uniformEffect(NewEffect(true));
	uniformEffect->GetData()->InitializeUniform(fAllocator, 3, Uniform::kVec2);
	uniformEffect->GetData()->GetUniform(3)->SetValue(1.5f, -2.0f);
	std::unique_ptr<Shader> uniformClone(uniformEffect->Clone(fAllocator));
	Uniform* copy = uniformClone->GetData()->GetUniform(3);
	ASSERT_NE((Uniform*)NULL, copy);
	// The clone has a Uniform object of its own holding the same values, so changing one effect
	// leaves the other alone. Slots that were empty stay empty.
	EXPECT_NE(uniformEffect->GetData()->GetUniform(3), copy);
	float x = 0, y = 0;
	copy->GetValue(x, y);
	EXPECT_FLOAT_EQ(1.5f, x);
	EXPECT_FLOAT_EQ(-2.0f, y);
	EXPECT_EQ(NULL, uniformClone->GetData()->GetUniform(0));
}

TEST(TextureFactoryTest, BuiltInTexturesAreSharedWhileHeld)
{
	Kav_Allocator* allocator = Kav_AllocatorCreate();
	TextureFactory factory(allocator);

	SharedPtr<TextureResource> white = factory.GetDefault();
	Texture* texture = white->GetTexture();
	EXPECT_EQ(1u, texture->GetWidth());
	EXPECT_EQ(1u, texture->GetHeight());
	EXPECT_EQ(Texture::kRGBA, texture->GetFormat());
	EXPECT_EQ(Texture::kNearest, texture->GetFilter());
	// The single texel is read as one number; all four bytes are 0xFF, so byte order makes no
	// difference.
	EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<const uint32_t*>(texture->GetData()));
	EXPECT_EQ(white, factory.GetDefault());

	SharedPtr<TextureResource> mask = factory.GetMaskDefault();
	const Texture* maskTexture = mask->GetTexture();
	ASSERT_EQ(8u, maskTexture->GetWidth());
	ASSERT_EQ(8u, maskTexture->GetHeight());
	EXPECT_EQ(Texture::kLuminance, maskTexture->GetFormat());
	EXPECT_EQ(Texture::kNearest, maskTexture->GetFilter());
	for (int row = 0; row < 8; ++row)
	{
		for (int column = 0; column < 8; ++column)
		{
			// The opaque part is the middle 4 x 4 block, inside a border two texels wide. Rows are
			// packed at one byte per texel: row 2, column 2 is byte 18.
			bool inside = row >= 2 && row <= 5 && column >= 2 && column <= 5;
			EXPECT_EQ(inside ? 255 : 0, maskTexture->GetData()[row * 8 + column]) << row << "," << column;
		}
	}

	// The factory holds none itself: the texture goes with its last holder
	// and is made again on the next request.
	EXPECT_EQ(1, white.GetReferenceCount());
	// A weak pointer does not count as a holder, so it can tell that the texture went with the
	// last shared one.
	WeakPtr<TextureResource> gone(white);
	white = SharedPtr<TextureResource>();
	EXPECT_FALSE(gone.IsValid());
	EXPECT_NE((Texture*)NULL, factory.GetDefault()->GetTexture());
	Kav_AllocatorDestroy(allocator);
}

TEST(ShaderNameTest, SplitsAtTheFirstDot)
{
	// Without a dot the whole text is dropped and the name is empty. With a dot, an unknown
	// category falls back to the default but keeps the name; matching is case-sensitive, so
	// "Filter" is unknown.
	struct Case
	{
			const char* text;
			ShaderName::Category category;
			const char* name;
	} cases[] = {
		{ "filter.blur", ShaderName::kCategoryFilter, "blur" },
		{ "composite.custom.glow", ShaderName::kCategoryComposite, "custom.glow" },
		{ "generator.", ShaderName::kCategoryGenerator, "" },
		{ "blur", ShaderName::kCategoryDefault, "" },
		{ "Filter.blur", ShaderName::kCategoryDefault, "blur" },
		{ NULL, ShaderName::kCategoryDefault, "" },
	};
	for (const Case& c : cases)
	{
		ShaderName name(c.text);
		EXPECT_EQ(c.category, name.GetCategory()) << (c.text ? c.text : "null");
		EXPECT_STREQ(c.name, name.GetName()) << (c.text ? c.text : "null");
	}
	EXPECT_EQ(ShaderName("filter.blur"), ShaderName(ShaderName::kCategoryFilter, "blur"));
	// Given the default category directly, the constructor drops the name, unlike the parsed
	// "Filter.blur" above.
	EXPECT_STREQ("", ShaderName(ShaderName::kCategoryDefault, "blur").GetName());
	EXPECT_STREQ("generator", ShaderName::StringForCategory(ShaderName::kCategoryGenerator));
	EXPECT_EQ(NULL, ShaderName::StringForCategory(ShaderName::kNumCategories));
}

} // namespace
