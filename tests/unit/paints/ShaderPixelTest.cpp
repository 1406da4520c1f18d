/*
 * Draws small frames through the real renderer on a headless GL context and compares single pixels
 * with exact colours. A test builds a quad with LeftHalf, then runs BeginFrame, a draw and
 * EndFrame, after which the pixels can be read. The quad covers only the left half, so a pixel on
 * the right shows the clear colour. Most tests go through a Paint; the texture test fills the
 * record itself and uses the default shader directly.
 */
#include "PaintTestSupport.h"

#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextureFactory.h"

#include "Kav_GLRenderer.h"
#include "Kav_Geometry.h"
#include "Kav_ProgramHeader.h"
#include "Kav_RenderData.h"
#include "Kav_RenderMath.h"
#include "Kav_TextureBitmap.h"
#include "Kav_Uniform.h"

#include "GLTestContext.h"

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kav;

namespace
{

const int kSize = 16;

typedef std::vector<uint8_t> Pixel;


Pixel
PixelOf(int r, int g, int b, int a)
{
	// The casts are required, since brace initialization refuses to narrow an int to uint8_t.
	return Pixel{ uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a) };
}

// Paints drawn the way display objects draw them: the paint fills the
// record and the vertex colours, its shader picks the program and inserts
// the record. Programs are compiled verbose, so a shell or kernel that fails
// to compile logs why.
class ShaderPixelTest : public ::testing::Test
{
	protected:
		ShaderPixelTest() :
			fAllocator(Kav_AllocatorCreate())
		{
		}

		void SetUp()
		{
			// A failure here skips the test body but not TearDown, which then resets empty
			// pointers, and that does nothing.
			ASSERT_TRUE(fContext.IsValid()) << "no headless EGL context";
			fRenderer.reset(new GLRenderer(fAllocator));
			fRenderer->Initialize();
			fShaders.reset(new ShaderFactory(fAllocator, ProgramHeader()));
			fShaders->SetCompilerVerbose(true);
			fTextures.reset(new TextureFactory(fAllocator));
		}

		// Everything a frame named goes before the renderer.
		void TearDown()
		{
			fPaint.reset();
			fGeometry.reset();
			fTextures.reset();
			fShaders.reset();
			fRenderer.reset();
			Kav_AllocatorDestroy(fAllocator);
		}

		// A quad over the left half of the frame whose texture coordinates
		// are (u, v) x q, so that q = 1 suits both program modes.
		Geometry* LeftHalf(float q)
		{
			fGeometry.reset(new Geometry(fAllocator, Geometry::kTriangleStrip, 4, 0, false));
			// Each row is x, y, u, v. The strip runs left bottom, left top, right bottom, right
			// top.
			const float corners[4][4] = { { 0, 0, 0, 0 }, { 0, kSize, 0, 1 }, { kSize / 2, 0, 1, 0 }, { kSize / 2, kSize, 1, 1 } };
			for (const auto& corner : corners)
			{
				Geometry::Vertex vertex;
				vertex.Zero();
				// With q = 2 the right edge stores u = 2, which the dividing mode brings back to 2
				// / 2 = 1.
				vertex.Set(corner[0], corner[1], corner[2] * q, corner[3] * q, NULL, NULL);
				vertex.q = q;
				fGeometry->Append(vertex);
			}
			return fGeometry.get();
		}

		void BeginFrame()
		{
			fRenderer->BeginFrame(0.5f, 0.03f, 1.0f, 1.0f);
			fRenderer->SetViewport(0, 0, kSize, kSize);
			float view[16], projection[16];
			CreateViewMatrix(0, 0, 0.5f, 0, 0, 0, 0, 1, 0, view);
			// The projection spans kSize units over a viewport of kSize pixels, so quad corners
			// are given in pixels.
			CreateOrthoMatrix(0, kSize, 0, kSize, 0, 1, projection);
			fRenderer->SetFrustum(view, projection);
			fRenderer->Clear(0, 0, 0, 1);
		}

		void Draw(Paint& paint, RenderData& record, ShaderResource::ProgramMode mode)
		{
			// The record needs its geometry, blend, texture and vertex colours before the shader
			// prepares and inserts it, so the paint's updates come first.
			record.fGeometry = fGeometry.get();
			paint.UpdatePaint(record);
			paint.UpdateColor(*fGeometry, 255);
			Shader* shader = paint.GetShader(*fShaders);
			// A failure returns from this helper only; the calling test goes on to EndFrame.
			ASSERT_NE((Shader*)NULL, shader);
			shader->Prepare(record, kSize / 2, kSize, mode);
			shader->Draw(*fRenderer, record);
		}

		void EndFrame()
		{
			fRenderer->EndFrame();
			fRenderer->Swap();
			fRenderer->Render();
			// Waits until GL has completed the frame's commands, before a test reads pixels.
			glFinish();
		}

		// Declared first, so the context exists before the renderer and is destroyed after it.
		GLTestContext fContext{ kSize, kSize };
		Kav_Allocator* fAllocator;
		std::unique_ptr<GLRenderer> fRenderer;
		std::unique_ptr<ShaderFactory> fShaders;
		std::unique_ptr<TextureFactory> fTextures;
		std::unique_ptr<Geometry> fGeometry;
		std::unique_ptr<Paint> fPaint;
};

TEST_F(ShaderPixelTest, ColorPaintDrawsThroughFilterColorInBothModes)
{
	fPaint.reset(Paint::NewColorFromBytes(fAllocator, fTextures->GetDefault(), 255, 0, 0, 255));
	LeftHalf(1.0f);
	for (int mode = 0; mode < ShaderResource::kNumProgramModes; ++mode)
	{
		RenderData record;
		// UpdatePaint copies the blend only while it is dirty, and the previous pass cleared it.
		// Without this the new record would keep its constructed blend.
		fPaint->Invalidate(Paint::kBlendFlag);
		BeginFrame();
		Draw(*fPaint, record, ShaderResource::ProgramMode(mode));
		EndFrame();
		EXPECT_EQ(PixelOf(255, 0, 0, 255), fContext.Pixel(2, 2)) << "mode " << mode;
		EXPECT_EQ(PixelOf(0, 0, 0, 255), fContext.Pixel(12, 2)) << "mode " << mode;
	}
}

TEST_F(ShaderPixelTest, TranslucentColorIsPremultipliedOverBlack)
{
	fPaint.reset(Paint::NewColorFromBytes(fAllocator, fTextures->GetDefault(), 255, 0, 0, 128));
	LeftHalf(1.0f);
	RenderData record;
	BeginFrame();
	Draw(*fPaint, record, ShaderResource::kDefaultMode);
	EndFrame();
	// Premultiplying gives 255 * 128 >> 8 = 127 for red. The black background adds nothing to it,
	// and the frame's alpha stays 255.
	EXPECT_EQ(PixelOf(127, 0, 0, 255), fContext.Pixel(2, 2));
}

TEST_F(ShaderPixelTest, DefaultShaderSamplesTheTextureAndDividesByQInModeOne)
{
	// Left texel red, right texel blue, stretched over the quad.
	TextureBitmap texture(fAllocator, 2, 1, Texture::kRGBA, Texture::kNearest);
	const uint8_t texels[8] = { 255, 0, 0, 255, 0, 0, 255, 255 };
	memcpy(texture.WriteAccess(), texels, sizeof(texels));
	Shader* shader = fShaders->GetDefaultShader();
	ASSERT_NE((Shader*)NULL, shader);

	struct Case
	{
			ShaderResource::ProgramMode mode;
			float q;
	} cases[] = {
		{ ShaderResource::kDefaultMode, 1.0f },
		{ ShaderResource::kTexCoordZMode, 2.0f },
	};
	for (const Case& c : cases)
	{
		LeftHalf(c.q);
		// No paint fills the vertex colours here; opaque white lets the texels through unchanged.
		Geometry::Vertex::SetColor4ub(4, fGeometry->GetVertexData(), 255, 255, 255, 255);
		RenderData record;
		record.fGeometry = fGeometry.get();
		record.fFillTexture0 = &texture;
		BeginFrame();
		shader->Prepare(record, kSize / 2, kSize, c.mode);
		shader->Draw(*fRenderer, record);
		EndFrame();
		// The quad is 8 pixels wide, so the texels meet at x = 4: pixel 1 has u = 1.5 / 8, about
		// 0.19, in the red one, and pixel 6 has 6.5 / 8, about 0.81, in the blue one.
		EXPECT_EQ(PixelOf(255, 0, 0, 255), fContext.Pixel(1, 8)) << "mode " << c.mode;
		EXPECT_EQ(PixelOf(0, 0, 255, 255), fContext.Pixel(6, 8)) << "mode " << c.mode;
		EXPECT_EQ(PixelOf(0, 0, 0, 255), fContext.Pixel(12, 8)) << "mode " << c.mode;
	}
	// The texture is local to the test, so its GPU side is released here, while the renderer still
	// exists.
	texture.ReleaseGPUResource();
}

TEST_F(ShaderPixelTest, EachMaskOfTheShellClipsTheFill)
{
	// Lets through the bottom half of the frame.
	TextureBitmap mask(fAllocator, 8, 8, Texture::kLuminance, Texture::kNearest);
	for (int i = 0; i < 64; ++i)
	{
		// The first 32 of 64 texels are rows 0 to 3, the lower half of the mask.
		mask.WriteAccess()[i] = i < 32 ? 255 : 0;
	}
	Uniform matrix(fAllocator, Uniform::kMat3);
	// Scales frame positions to mask coordinates from 0 to 1. Pixel row 2 gives 2.5 / 16 * 8 =
	// 1.25, an open mask row; pixel row 13 gives 6.75, a closed one.
	Scale3x3(1.0f / kSize, 1.0f / kSize, matrix.GetData());
	fPaint.reset(Paint::NewColorFromBytes(fAllocator, fTextures->GetDefault(), 0, 255, 0, 255));
	LeftHalf(1.0f);

	for (int masks = 1; masks <= 3; ++masks)
	{
		RenderData record;
		fPaint->Invalidate(Paint::kBlendFlag);
		BeginFrame();
		for (int i = 0; i < masks; ++i)
		{
			// Pushing the same mask again leaves the expected picture unchanged, so every count
			// can be checked against the same two pixels. Each push is matched by a pop before the
			// frame ends.
			fRenderer->PushMask(&mask, &matrix);
		}
		Draw(*fPaint, record, ShaderResource::kDefaultMode);
		for (int i = 0; i < masks; ++i)
		{
			fRenderer->PopMask();
		}
		EndFrame();
		EXPECT_EQ(PixelOf(0, 255, 0, 255), fContext.Pixel(2, 2)) << masks << " masks";
		EXPECT_EQ(PixelOf(0, 0, 0, 255), fContext.Pixel(2, 13)) << masks << " masks";
	}
	mask.ReleaseGPUResource();
	matrix.ReleaseGPUResource();
}

} // namespace
