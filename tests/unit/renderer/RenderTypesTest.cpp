/*
 * Checks the value tables that the renderer's settings pass through, without drawing anything:
 * blend types to factor sets and back, names and GL constants to enum values, and the byte
 * arithmetic of RGBA colours. Most checks come in pairs, one value that is known and one that is
 * not, because unknown input has to fall back to a fixed default instead of failing. Only
 * constants are taken from the GL header, so no context is needed.
 */
#include "Kav_BlendMode.h"
#include "Kav_RenderTypes.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

using namespace Kav;

namespace
{

typedef BlendMode B;

// Compares the four factors one by one, so a failure names the factor that differs. gtest reports
// the line in here, not the caller's.
void
ExpectFactors(const BlendMode& mode, B::_Param srcColor, B::_Param dstColor, B::_Param srcAlpha, B::_Param dstAlpha)
{
	EXPECT_EQ(srcColor, mode.fSrcColor);
	EXPECT_EQ(dstColor, mode.fDstColor);
	EXPECT_EQ(srcAlpha, mode.fSrcAlpha);
	EXPECT_EQ(dstAlpha, mode.fDstAlpha);
}

} // namespace

// The flag picks the column: true for colours already multiplied by alpha, false for plain ones,
// whose source factor then has to bring the alpha in.
TEST(BlendMode, FactorSetsForBothColumns)
{
	ExpectFactors(BlendMode(), B::kOne, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha);
	ExpectFactors(BlendMode(RenderTypes::kAdditive, true), B::kOne, B::kOne, B::kOne, B::kOne);
	ExpectFactors(BlendMode(RenderTypes::kAdditive, false), B::kSrcAlpha, B::kOne, B::kSrcAlpha, B::kOne);
	// Colour is scaled by alpha but alpha itself is not. Half over half gives alpha 0.5 + 0.5 *
	// 0.5 = 0.75; scaling it as well would give 0.5.
	ExpectFactors(BlendMode(RenderTypes::kNormal, false), B::kSrcAlpha, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha);
	ExpectFactors(BlendMode(RenderTypes::kScreen, false), B::kSrcAlpha, B::kOneMinusSrcColor, B::kSrcAlpha, B::kOneMinusSrcColor);
	ExpectFactors(BlendMode(RenderTypes::kMultiply, false), B::kDstColor, B::kOneMinusSrcAlpha, B::kDstColor, B::kOneMinusSrcAlpha);
	ExpectFactors(BlendMode(RenderTypes::kSrcIn, false), B::kDstAlpha, B::kZero, B::kDstAlpha, B::kZero);
	ExpectFactors(BlendMode(RenderTypes::kSrcOver, false), B::kSrcAlpha, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha);
	ExpectFactors(BlendMode(RenderTypes::kXor, true), B::kOneMinusDstAlpha, B::kOneMinusSrcAlpha, B::kOneMinusDstAlpha, B::kOneMinusSrcAlpha);

	// Values outside 1-15 give the normal set of the chosen column.
	EXPECT_TRUE(BlendMode(RenderTypes::kCustom, true) == BlendMode());
	EXPECT_TRUE(BlendMode(RenderTypes::_BlendType(99), false) == BlendMode(RenderTypes::kNormal, false));
}

TEST(BlendMode, ReadsBackItsType)
{
	EXPECT_EQ(RenderTypes::kScreen, RenderTypes::BlendTypeForBlendMode(BlendMode(RenderTypes::kScreen, true), true));
	EXPECT_EQ(RenderTypes::kAdditive, RenderTypes::BlendTypeForBlendMode(BlendMode(RenderTypes::kAdditive, false), false));
	// The factor set comes from one column and is looked up in the other, where no type has it, so
	// the answer is custom.
	EXPECT_EQ(RenderTypes::kCustom, RenderTypes::BlendTypeForBlendMode(BlendMode(RenderTypes::kScreen, true), false));
	EXPECT_EQ(RenderTypes::kSrcIn, RenderTypes::BlendTypeForBlendMode(BlendMode(RenderTypes::kSrcIn, true), true));
	BlendMode odd(B::kSrcAlphaSaturate, B::kOne, B::kOne, B::kOne);
	EXPECT_EQ(RenderTypes::kCustom, RenderTypes::BlendTypeForBlendMode(odd, true));
}

TEST(BlendMode, NamesAndGLFactors)
{
	EXPECT_EQ(B::kSrcAlphaSaturate, BlendMode::ParamForString("srcAlphaSaturate"));
	EXPECT_EQ(B::kUnknown, BlendMode::ParamForString(NULL));
	// Names match by exact case, so a capital first letter is already unknown.
	EXPECT_EQ(B::kUnknown, BlendMode::ParamForString("SrcAlpha"));
	EXPECT_STREQ("oneMinusDstAlpha", BlendMode::StringForParam(B::kOneMinusDstAlpha));
	EXPECT_EQ(NULL, BlendMode::StringForParam(B::_Param(11)));
	EXPECT_EQ(B::kOne, BlendMode::ParamForGLenum(GL_ONE));
	EXPECT_EQ(B::kOneMinusDstAlpha, BlendMode::ParamForGLenum(GL_ONE_MINUS_DST_ALPHA));
	// GL_FUNC_ADD is a blend equation, not a factor. An unlisted constant gives kZero here,
	// whereas an unlisted name gives kUnknown.
	EXPECT_EQ(B::kZero, BlendMode::ParamForGLenum(GL_FUNC_ADD));
}

TEST(RenderTypes, NameTablesAreExactAndDefaultSafely)
{
	EXPECT_EQ(RenderTypes::kAdditive, RenderTypes::BlendTypeForString("add"));
	EXPECT_EQ(RenderTypes::kNormal, RenderTypes::BlendTypeForString("Add"));
	EXPECT_EQ(RenderTypes::kNormal, RenderTypes::BlendTypeForString(NULL));
	EXPECT_EQ(RenderTypes::kXor, RenderTypes::BlendTypeForString("xor"));
	EXPECT_STREQ("custom", RenderTypes::StringForBlendType(RenderTypes::kCustom));
	EXPECT_STREQ("normal", RenderTypes::StringForBlendType(RenderTypes::_BlendType(17)));

	EXPECT_EQ(RenderTypes::kDisabledEquation, RenderTypes::BlendEquationForString("disabled"));
	// An unlisted equation name falls back to add, not to disabled, so a wrong name leaves
	// blending on.
	EXPECT_EQ(RenderTypes::kAddEquation, RenderTypes::BlendEquationForString("max"));
	EXPECT_STREQ("reverseSubtract", RenderTypes::StringForBlendEquation(RenderTypes::kReverseSubtractEquation));
	EXPECT_STREQ("add", RenderTypes::StringForBlendEquation(RenderTypes::_BlendEquation(7)));

	EXPECT_EQ(RenderTypes::kNearestTextureFilter, RenderTypes::TextureFilterForString("nearest"));
	EXPECT_EQ(RenderTypes::kLinearTextureFilter, RenderTypes::TextureFilterForString(NULL));
	EXPECT_EQ(RenderTypes::kMirroredRepeatWrap, RenderTypes::TextureWrapForString("mirroredRepeat"));
	EXPECT_STREQ("clampToEdge", RenderTypes::StringForTextureWrap(RenderTypes::_TextureWrap(5)));

	// The two filter encodings are the reverse of each other.
	EXPECT_EQ(RenderTypes::kNearestTextureFilter, RenderTypes::Convert(Texture::kNearest));
	EXPECT_EQ(Texture::kLinear, RenderTypes::Convert(RenderTypes::kLinearTextureFilter));
	EXPECT_EQ(Texture::kMirroredRepeat, RenderTypes::Convert(RenderTypes::kMirroredRepeatWrap));
	EXPECT_EQ(RenderTypes::kClampToEdgeWrap, RenderTypes::Convert(Texture::_Wrap(9)));
}

TEST(RGBA, AlphaUsesAShiftNotADivision)
{
	// 255 * 128 >> 8 is 127, where a division by 255 would give 128.
	RGBA c = RGBA::FromColor(0x80FFFFFF);
	c.PremultiplyAlpha();
	EXPECT_EQ(127, c.r);
	EXPECT_EQ(127, c.g);
	EXPECT_EQ(127, c.b);
	EXPECT_EQ(128, c.a);

	// Full alpha must leave the colour alone: the shift by itself would turn 10 into 10 * 255 >> 8
	// = 9.
	RGBA opaque = { 10, 20, 30, 255 };
	opaque.PremultiplyAlpha();
	// Red is the lowest byte and alpha the highest: 0x0A, 0x14, 0x1E, 0xFF.
	EXPECT_EQ(0xFF1E140Au, opaque.ToColor());

	RGBA faded = { 1, 2, 3, 200 };
	// 200 * 128 >> 8 = 100. Modulating by 255 afterwards keeps 100, where the bare shift would
	// give 99.
	faded.ModulateAlpha(128);
	EXPECT_EQ(100, faded.a);
	faded.ModulateAlpha(255);
	EXPECT_EQ(100, faded.a);
	EXPECT_EQ(0xFFFFFFFFu, ColorWhite());
	EXPECT_EQ(0u, ColorZero());
}
