/*
 * Draws small frames through a real GLRenderer into a 16 x 16 headless context and compares the
 * pixels read back. Quad builds a geometry the fixture owns, Record joins it to the shared program
 * and a texture, and the records inserted between BeginFrame and EndFrame are replayed before
 * context.Pixel looks at the result. The renderer keeps GL resources for the geometries, textures
 * and program, so the fixture drops those while the renderer still exists. Beyond pixels, the
 * cases look at draw counts, buffer sizes, the program versions built, and the text printed when a
 * shader does not compile.
 */
#include "GLTestContext.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_GLGeometry.h"
#include "Kav_GLProgram.h"
#include "Kav_GLRenderer.h"
#include "Kav_Geometry.h"
#include "Kav_Program.h"
#include "Kav_ProgramHeader.h"
#include "Kav_RenderMath.h"
#include "Kav_TextureBitmap.h"
#include "Kav_TextureVolatile.h"
#include "Kav_Uniform.h"

#include <gtest/gtest.h>

#include <math.h>
#include <memory>
#include <string.h>
#include <string>
#include <vector>

using namespace Kav;

namespace
{

// A minimal shell and kernel in the engine's shader interface: the fill
// texture times the vertex colour, times the first mask when masks are on,
// whose matrix comes with the vertices in the per-vertex versions.
const char kVertexShell[] =
	"attribute vec3 a_Position;\n"
	"attribute vec3 a_TexCoord;\n"
	"attribute vec4 a_ColorScale;\n"
	"attribute vec4 a_UserData;\n"
	"uniform mat4 u_ViewProjectionMatrix;\n"
	"varying P_COLOR vec4 v_Color;\n"
	"varying P_UV vec2 v_TexCoord;\n"
	"#if MASK_COUNT > 0\n"
	"uniform mat3 u_MaskMatrix0;\n"
	"varying P_UV vec2 v_MaskCoord0;\n"
	"#endif\n"
	"#ifdef ORVANE_VERTEX_MASK\n"
	"attribute mat3 a_MaskMatrix;\n"
	"#define MASK_MATRIX a_MaskMatrix\n"
	"#else\n"
	"#define MASK_MATRIX u_MaskMatrix0\n"
	"#endif\n"
	"void main()\n"
	"{\n"
	"	v_Color = a_ColorScale;\n"
	"	v_TexCoord = a_TexCoord.xy;\n"
	"#if MASK_COUNT > 0\n"
	"	v_MaskCoord0 = (MASK_MATRIX * vec3(a_Position.xy, 1.0)).xy;\n"
	"#endif\n"
	"	gl_Position = u_ViewProjectionMatrix * vec4(a_Position.xy, 0.0, 1.0);\n"
	"}\n";

// P_DEFAULT, P_COLOR, P_UV and MASK_COUNT are not defined in these strings; they have to come from
// the text put in front of the source, so the shells do not compile on their own.
const char kFragmentShell[] =
	"precision P_DEFAULT float;\n"
	"uniform sampler2D u_FillSampler0;\n"
	"uniform sampler2D u_MaskSampler0;\n"
	"varying P_COLOR vec4 v_Color;\n"
	"varying P_UV vec2 v_TexCoord;\n"
	"#if MASK_COUNT > 0\n"
	"varying P_UV vec2 v_MaskCoord0;\n"
	"#endif\n";

// The mask value multiplies all four channels, alpha included, so a premultiplied colour stays
// premultiplied under a partly open mask. A luminance texture gives its value in red, which is why
// .r is enough.
const char kFragmentKernel[] =
	"void main()\n"
	"{\n"
	"	vec4 color = texture2D(u_FillSampler0, v_TexCoord) * v_Color;\n"
	"#if MASK_COUNT > 0\n"
	"	color *= texture2D(u_MaskSampler0, v_MaskCoord0).r;\n"
	"#endif\n"
	"	gl_FragColor = color;\n"
	"}\n";

// Width and height of the context, and also the extent of the projection, so content units and
// pixels are the same size.
const int kSize = 16;

// Four bytes in the order r, g, b, a. As a vector it compares with EXPECT_EQ, and a failure prints
// the four values.
typedef std::vector<uint8_t> Pixel;

// Takes ints so that plain literals can be passed; the casts keep the low eight bits, so values
// belong in 0-255.
Pixel
PixelOf(int r, int g, int b, int a)
{
	return Pixel{ uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a) };
}

// The context is declared first and so destroyed last, after the members that may hold GL objects
// made in it.
class GLRendererPixels : public ::testing::Test
{
	protected:
		GLRendererPixels() :
			context(kSize, kSize),
			program(NULL),
			white(NULL, 1, 1, Texture::kRGBA, Texture::kNearest)
		{
			// One RGBA texel is 4 bytes. Sampling white leaves the vertex colour unchanged, so an
			// untextured quad shows exactly the colour given to Quad.
			memset(white.WriteAccess(), 255, 4);
			program.SetHeaderSource(Program::HeaderForLanguage(Program::kOpenGLES, ProgramHeader()));
			program.SetVertexShaderSource(kVertexShell);
			// The kernel uses the samplers and varyings the shell declares, so the shell has to
			// come first.
			std::string fragment = std::string(kFragmentShell) + kFragmentKernel;
			program.SetFragmentShaderSource(fragment.c_str());
		}

		void SetUp()
		{
			// A fatal failure here makes gtest skip the test body but still run TearDown, which
			// therefore has to cope with a renderer that was never made.
			ASSERT_TRUE(context.IsValid()) << "no headless EGL context";
			renderer.reset(new GLRenderer(NULL));
			renderer->Initialize();
		}

		// The resources a frame names die before the renderer.
		void TearDown()
		{
			geometries.clear();
			textures.clear();
			// The frame buffer object was made with a pointer to target, so it goes first.
			fbo.reset();
			target.reset();
			// The program and the white texture are members by value and live on past TearDown.
			// Their GPU resources are released by hand here, while there is still a renderer.
			program.ReleaseGPUResource();
			white.ReleaseGPUResource();
			renderer.reset();
		}

		void BeginFrame()
		{
			renderer->BeginFrame(0.5f, 0.03f, 1.0f, 1.0f);
			renderer->SetMultisampleEnabled(false);
			renderer->SetViewport(0, 0, kSize, kSize);
			// The projection spans 0 to 16 on both axes, so one content unit is one pixel: a quad
			// from x = 0 to x = 8 covers pixel columns 0 to 7.
			float view[16], projection[16];
			CreateViewMatrix(0, 0, 0.5f, 0, 0, 0, 0, 1, 0, view);
			CreateOrthoMatrix(0, kSize, 0, kSize, 0, 1, projection);
			renderer->SetFrustum(view, projection);
			// Opaque black, so a pixel no quad touched reads 0, 0, 0, 255.
			renderer->Clear(0, 0, 0, 1);
		}

		// The order matters: EndFrame closes the recording, Swap hands it over and makes the GL
		// objects it needs, and Render replays it. glFinish then waits until the drawing is done,
		// before pixels are read.
		void EndFrame()
		{
			renderer->EndFrame();
			renderer->Swap();
			renderer->Render();
			glFinish();
		}

		// Returns a pointer that stays owned by geometries, valid until TearDown or until the
		// entry is removed. The corners go in strip order, (x0, y0), (x0, y1), (x1, y0), (x1, y1),
		// which gives two triangles sharing the diagonal. Texture coordinates run from 0 at x0, y0
		// to 1 at x1, y1.
		Geometry* Quad(float x0, float y0, float x1, float y1, Pixel color, bool storedOnGPU = false)
		{
			Geometry* geometry = new Geometry(NULL, Geometry::kTriangleStrip, 4, 0, storedOnGPU);
			const float corners[4][4] = { { x0, y0, 0, 0 }, { x0, y1, 0, 1 }, { x1, y0, 1, 0 }, { x1, y1, 1, 1 } };
			for (int i = 0; i < 4; i++)
			{
				Geometry::Vertex v;
				v.Zero();
				v.Set(corners[i][0], corners[i][1], corners[i][2], corners[i][3], color.data(), NULL);
				geometry->Append(v);
			}
			geometries.emplace_back(geometry);
			return geometry;
		}

		// The record holds plain pointers, so the geometry and the texture must outlive its last
		// Insert. Without a texture the white one is used.
		RenderData Record(Geometry* geometry, Texture* texture = NULL)
		{
			RenderData data;
			data.fGeometry = geometry;
			data.fProgram = &program;
			data.fFillTexture0 = texture ? texture : &white;
			return data;
		}

		GLTestContext context;
		std::unique_ptr<GLRenderer> renderer;
		Program program;
		TextureBitmap white;
		std::vector<std::unique_ptr<Geometry>> geometries;
		std::vector<std::unique_ptr<Texture>> textures;
		std::unique_ptr<TextureVolatile> target;
		std::unique_ptr<FrameBufferObject> fbo;
};

} // namespace

TEST_F(GLRendererPixels, PremultipliedQuadOverBlack)
{
	BeginFrame();
	// The colour is already multiplied by its alpha. Blending with factors one and one minus
	// source alpha over opaque black gives red 125 + 0 = 125 and alpha 126 + 255 * (1 - 126/255) =
	// 255. Multiplying by alpha once more would leave red near 62.
	RenderData data = Record(Quad(0, 0, 8, kSize, PixelOf(125, 0, 0, 126)));
	renderer->Insert(&data);
	EndFrame();

	EXPECT_EQ(PixelOf(125, 0, 0, 255), context.Pixel(2, 2));
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(12, 2));
}

TEST_F(GLRendererPixels, BatchesAndAGeometryOnTheGPUDrawTheirOwnRegions)
{
	BeginFrame();
	RenderData left = Record(Quad(0, 0, 4, kSize, PixelOf(255, 0, 0, 255)));
	// Stored in buffers of its own, this quad interrupts the batch between left and right. Each
	// quad has its own four columns, so a wrong vertex offset after the interruption shows as a
	// wrong colour in one of them.
	RenderData middle = Record(Quad(4, 0, 8, kSize, PixelOf(0, 255, 0, 255), true));
	RenderData right = Record(Quad(8, 0, 12, kSize, PixelOf(0, 0, 255, 255)));
	RenderData far = Record(Quad(12, 0, 16, kSize, PixelOf(255, 255, 0, 255)));
	renderer->Insert(&left);
	renderer->Insert(&middle);
	renderer->Insert(&right);
	renderer->Insert(&far);
	EndFrame();

	EXPECT_EQ(PixelOf(255, 0, 0, 255), context.Pixel(1, 8));
	EXPECT_EQ(PixelOf(0, 255, 0, 255), context.Pixel(5, 8));
	EXPECT_EQ(PixelOf(0, 0, 255, 255), context.Pixel(9, 8));
	EXPECT_EQ(PixelOf(255, 255, 0, 255), context.Pixel(13, 8));

	// The next frame draws the same from the other pool set.
	BeginFrame();
	// The order is changed and left is not inserted, so red remaining at x = 1 would mean vertices
	// or commands of the frame before were replayed.
	renderer->Insert(&far);
	renderer->Insert(&middle);
	EndFrame();
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(1, 8));
	EXPECT_EQ(PixelOf(0, 255, 0, 255), context.Pixel(5, 8));
	EXPECT_EQ(PixelOf(255, 255, 0, 255), context.Pixel(13, 8));
}

TEST_F(GLRendererPixels, PackedRowsUploadWithTheirAlignment)
{
	// 3 x 2 RGB texels: rows of 9 bytes, which the default 4-byte unpack
	// alignment would misread.
	TextureBitmap* texture = new TextureBitmap(NULL, 3, 2, Texture::kRGB, Texture::kNearest);
	textures.emplace_back(texture);
	const uint8_t texels[18] = {
		255, 0, 0, 0, 255, 0, 0, 0, 255,
		255, 255, 0, 0, 255, 255, 255, 0, 255
	};
	// With 4-byte alignment the second row would be read from byte 12 instead of byte 9, and its
	// first texel would come out cyan instead of yellow.
	memcpy(texture->WriteAccess(), texels, sizeof(texels));

	BeginFrame();
	RenderData data = Record(Quad(0, 0, 12, 8, PixelOf(255, 255, 255, 255)), texture);
	renderer->Insert(&data);
	EndFrame();

	// The quad is 12 x 8 pixels for 3 x 2 texels, so each texel covers 4 x 4 pixels. Pixel (5, 6)
	// has its centre at 5.5 / 12 * 3 = 1.4 across and 6.5 / 8 * 2 = 1.6 down the rows, which is
	// column 1 of row 1: cyan.
	EXPECT_EQ(PixelOf(255, 0, 0, 255), context.Pixel(1, 1));
	EXPECT_EQ(PixelOf(0, 255, 0, 255), context.Pixel(5, 1));
	EXPECT_EQ(PixelOf(0, 0, 255, 255), context.Pixel(9, 1));
	EXPECT_EQ(PixelOf(255, 255, 0, 255), context.Pixel(1, 6));
	EXPECT_EQ(PixelOf(0, 255, 255, 255), context.Pixel(5, 6));
	EXPECT_EQ(PixelOf(255, 0, 255, 255), context.Pixel(9, 6));

	// New pixels of the same size go up as a sub-image.
	memset(texture->WriteAccess(), 0, sizeof(texels));
	texture->Invalidate();
	BeginFrame();
	renderer->Insert(&data);
	EndFrame();
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(5, 6));
}

// A frame that makes, updates or deletes no GL object swaps without the
// context: the screen surface then leaves it on its replay thread. Asked
// wrongly, GL would be called without a context.
TEST_F(GLRendererPixels, SwapNeedsTheContextOnlyForGLWork)
{
	TextureBitmap* texture = new TextureBitmap(NULL, 1, 1, Texture::kRGBA, Texture::kNearest);
	textures.emplace_back(texture);
	memset(texture->WriteAccess(), 255, 4);
	RenderData batched = Record(Quad(0, 0, 8, kSize, PixelOf(255, 0, 0, 255)), texture);
	// Draws one frame of the batched quad, plus one more record if given, and returns what the
	// renderer answered about its swap.
	auto frame = [&](const RenderData* other)
	{
		BeginFrame();
		renderer->Insert(&batched);
		if (other) { renderer->Insert(other); }
		renderer->EndFrame();
		// Asked after EndFrame, when the frame's needs are known, and before Swap, which carries
		// the work out and so would change the answer.
		bool needsContext = renderer->SwapNeedsContext();
		renderer->Swap();
		renderer->Render();
		glFinish();
		return needsContext;
	};

	EXPECT_TRUE(frame(NULL)) << "a texture to make, a program to build";
	EXPECT_FALSE(frame(NULL)) << "client vertices only";
	memset(texture->WriteAccess(), 0, 4);
	texture->Invalidate();
	EXPECT_FALSE(frame(NULL)) << "new pixels go up in the replay";
	// The texel is now 0, 0, 0, 0, so the red quad adds nothing and the cleared black remains.
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(2, 2));

	RenderData stored = Record(Quad(8, 0, 16, kSize, PixelOf(0, 255, 0, 255), true));
	EXPECT_TRUE(frame(&stored)) << "buffers to make";
	EXPECT_EQ(PixelOf(0, 255, 0, 255), context.Pixel(12, 2));
	EXPECT_FALSE(frame(&stored));
	// The stored quad was the last one added, so this destroys it. The record named stored now
	// points at a dead geometry and must not be inserted again.
	geometries.pop_back();
	EXPECT_TRUE(frame(NULL)) << "buffers to delete";
	// The buffers were deleted in the swap before, so the deletion is asked for once only.
	EXPECT_FALSE(frame(NULL));
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(12, 2));
}

TEST_F(GLRendererPixels, MasksLimitTheDrawAndAFourthIsIgnored)
{
	// Left half of the mask lets the fill through.
	TextureBitmap* mask = new TextureBitmap(NULL, 8, 8, Texture::kLuminance, Texture::kNearest);
	textures.emplace_back(mask);
	for (int i = 0; i < 64; i++)
	{
		// i % 8 is the texel's column: columns 0 to 3 are open, 4 to 7 closed.
		mask->WriteAccess()[i] = (i % 8) < 4 ? 255 : 0;
	}
	Uniform matrix(NULL, Uniform::kMat3);
	// Scales content 0..16 to mask coordinates 0..1. Pixel 2 falls at 2.5 / 16 * 8 = 1.25, an open
	// column, and pixel 12 at 6.25, a closed one.
	Scale3x3(1.0f / kSize, 1.0f / kSize, matrix.GetData());
	RenderData data = Record(Quad(0, 0, kSize, kSize, PixelOf(255, 255, 255, 255)));

	// The shader samples only the first mask, so both rounds must look the same. With four, the
	// fourth push is dropped, yet it still needs its pop.
	for (int masks : { 1, 4 })
	{
		BeginFrame();
		for (int i = 0; i < masks; i++)
		{
			renderer->PushMask(mask, &matrix);
		}
		renderer->Insert(&data);
		for (int i = 0; i < masks; i++)
		{
			renderer->PopMask();
		}
		EndFrame();

		EXPECT_EQ(PixelOf(255, 255, 255, 255), context.Pixel(2, 8)) << masks << " masks";
		EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(12, 8)) << masks << " masks";
	}
	// A version's GL program is built when a draw first needs it. One mask and four masks use the
	// versions for one and three; wireframe was not drawn, so its name is still 0.
	GLProgram* gpu = static_cast<GLProgram*>(program.GetGPUResource());
	EXPECT_NE(0u, gpu->GetVersionData(Program::kMaskCount1).fProgram);
	EXPECT_NE(0u, gpu->GetVersionData(Program::kMaskCount3).fProgram);
	EXPECT_EQ(0u, gpu->GetVersionData(Program::kWireframe).fProgram);
}

// Four quads, each with a matrix of its own onto one mask of graded
// columns (filtered between them): pushed as object masks they are one draw
// with the pixels of four bound masks, also from a mask kept four bytes a
// texel on the GPU; an unmasked quad drawn after them is whole.
TEST_F(GLRendererPixels, ObjectMasksDrawTheBoundMasksPixelsInOneDraw)
{
	TextureBitmap* masks[2];
	for (TextureBitmap*& mask : masks)
	{
		mask = new TextureBitmap(NULL, 8, 8, Texture::kLuminance, Texture::kLinear);
		textures.emplace_back(mask);
		for (int i = 0; i < 64; i++)
		{
			// Columns hold 255, 215, 175, 135, 95 and then three zeros, so a small error in a mask
			// coordinate changes the filtered value.
			mask->WriteAccess()[i] = uint8_t(i % 8 < 5 ? 255 - 40 * (i % 8) : 0);
		}
	}
	// Both masks have the same pixels; only the way this one is kept on the GPU differs, so the
	// images must be equal.
	masks[1]->SetWidenedOnGPU(true);
	Uniform matrices[4] = { { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 } };
	RenderData quads[4];
	for (int i = 0; i < 4; i++)
	{
		// Quads 0 to 3 start at (0, 0), (8, 0), (0, 8) and (8, 8) and together fill the target.
		float x = float(8 * (i % 2)), y = float(8 * (i / 2));
		// Quad i onto the mask, turned a little more each time and moved.
		float turn = 0.3f * float(i), scale = 0.1f + 0.02f * float(i);
		float c = cosf(turn) * scale, s = sinf(turn) * scale;
		// Stored by columns. The last column cancels the turned position of the quad's corner, so
		// (x, y) lands on (0.1, 0.05) of the mask for each quad: c * x - s * y + 0.1 - c * x + s *
		// y = 0.1.
		const float m[9] = { c, s, 0.0f, -s, c, 0.0f, 0.1f - c * x + s * y, 0.05f - s * x - c * y, 1.0f };
		memcpy(matrices[i].GetData(), m, sizeof(m));
		quads[i] = Record(Quad(x, y, x + 8, y + 8, PixelOf(255, 255, 255, 255)));
	}
	// Draws the four quads with the mask pushed in one of the two ways and returns the frame's
	// draw count. PopMask undoes either kind of push.
	auto drawFrame = [&](Texture* mask, bool perVertex)
	{
		BeginFrame();
		for (int i = 0; i < 4; i++)
		{
			if (perVertex)
			{
				renderer->PushObjectMask(mask, &matrices[i]);
			}
			else
			{
				renderer->PushMask(mask, &matrices[i]);
			}
			renderer->Insert(&quads[i]);
			renderer->PopMask();
		}
		EndFrame();
		return renderer->GetFrameStatistics().fDrawCallCount;
	};
	auto pixels = [&]()
	{
		std::vector<Pixel> all;
		for (int y = 0; y < kSize; y++)
		{
			for (int x = 0; x < kSize; x++)
			{
				all.push_back(context.Pixel(x, y));
			}
		}
		return all;
	};

	// The draw counts compared below are taken from the frame statistics, so these are switched on
	// first.
	renderer->SetStatisticsEnabled(true);
	// A bound matrix is a uniform, which cannot change within a draw, so four matrices need four
	// draws. Sent with the vertices, they fit into one.
	EXPECT_EQ(4, drawFrame(masks[0], false));
	std::vector<Pixel> bound = pixels();
	EXPECT_EQ(1, drawFrame(masks[0], true));
	EXPECT_EQ(bound, pixels()) << "per vertex";
	EXPECT_EQ(1, drawFrame(masks[1], true));
	EXPECT_EQ(bound, pixels()) << "per vertex, four bytes a texel";
	// Equal images would prove little if they were blank, so the reference must hold more than ten
	// fully lit and more than ten fully dark pixels.
	int lit = 0, dark = 0;
	for (const Pixel& p : bound)
	{
		lit += p[0] == 255;
		dark += p[0] == 0;
	}
	EXPECT_GT(lit, 10);
	EXPECT_GT(dark, 10);

	BeginFrame();
	RenderData plain = Record(Quad(0, 0, kSize, kSize, PixelOf(0, 255, 0, 255)));
	renderer->Insert(&plain);
	EndFrame();
	for (const Pixel& p : pixels())
	{
		// ASSERT stops at the first wrong pixel instead of reporting up to 256 of them.
		ASSERT_EQ(PixelOf(0, 255, 0, 255), p);
	}
}

TEST_F(GLRendererPixels, RendersIntoATextureThenDrawsIt)
{
	target.reset(new TextureVolatile(NULL, kSize, kSize, Texture::kRGBA, Texture::kNearest, Texture::kClampToEdge, Texture::kClampToEdge));
	fbo.reset(new FrameBufferObject(NULL, target.get()));
	RenderData inner = Record(Quad(0, 0, kSize, kSize, PixelOf(0, 0, 255, 255)));
	RenderData outer = Record(Quad(0, 0, 8, 8, PixelOf(255, 255, 255, 255)), target.get());

	BeginFrame();
	renderer->SetFrameBufferObject(fbo.get());
	// The pass starts with no masks of its own; the matching pop restores the count of the frame
	// around it.
	renderer->PushMaskCount();
	// Green must be covered completely by the blue inner quad. Green at (2, 2) would mean the
	// inner quad was lost, and a colour at (12, 12) that the pass reached the screen.
	renderer->Clear(0, 1, 0, 1);
	renderer->Insert(&inner);
	renderer->PopMaskCount();
	renderer->SetFrameBufferObject(NULL);
	renderer->Insert(&outer);
	EndFrame();

	EXPECT_EQ(PixelOf(0, 0, 255, 255), context.Pixel(2, 2));
	EXPECT_EQ(PixelOf(0, 0, 0, 255), context.Pixel(12, 12));
	// Starts at -1 so that a query that writes nothing fails too. 0 is the default frame buffer,
	// which the frame has to leave bound.
	GLint bound = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
	EXPECT_EQ(0, bound);
}

TEST_F(GLRendererPixels, StoredGeometryBuffersFollowItsSize)
{
	Geometry geometry(NULL, Geometry::kTriangles, 100, 0, true);
	GLGeometry gpu;
	gpu.Create(&geometry);
	// Asks GL for the size of the buffer actually allocated, and unbinds it again so that the next
	// Update starts without a bound buffer.
	auto bufferSize = [&]()
	{
		GLint size = 0;
		glBindBuffer(GL_ARRAY_BUFFER, gpu.GetVertexBufferName());
		glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
		glBindBuffer(GL_ARRAY_BUFFER, 0);
		return size;
	};
	// A vertex takes 44 bytes, so 100 of them take 4400. Growing to 200 makes the buffer 8800;
	// shrinking to 50 keeps the 8800 instead of allocating 2200.
	EXPECT_EQ(100 * 44, bufferSize());
	geometry.Resize(200, true);
	gpu.Update(&geometry);
	EXPECT_EQ(200 * 44, bufferSize());
	geometry.Resize(50, true);
	gpu.Update(&geometry);
	EXPECT_EQ(200 * 44, bufferSize());
	gpu.Destroy();
	EXPECT_EQ(0u, gpu.GetVertexBufferName());
	EXPECT_EQ(0u, gpu.GetVertexArrayName());

	Geometry batch(NULL, Geometry::kTriangleStrip, 8, 0, false);
	GLGeometry client;
	client.Create(&batch);
	// Without storage on the GPU, no buffer is made and the attribute pointer is the address of
	// the geometry's own vertices.
	EXPECT_EQ((const void*)batch.GetVertexData(), client.GetPositionStart());
	EXPECT_EQ(0u, client.GetVertexBufferName());
}

TEST_F(GLRendererPixels, CompileFailuresAreReported)
{
	RenderData data = Record(Quad(0, 0, kSize, kSize, PixelOf(255, 255, 255, 255)));
	// Replaced before the first draw, so no working version of the program has been built yet.
	program.SetFragmentShaderSource("void main() { this does not compile }\n");

	testing::internal::CaptureStdout();
	BeginFrame();
	renderer->Insert(&data);
	EndFrame();
	std::string quiet = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, quiet.find("ERROR: A shader failed to compile. To see errors, add the following to the top of your main.lua:"));
	EXPECT_NE(std::string::npos, quiet.find("display.setDefault( 'isShaderCompilerVerbose', true )"));
	// The first and the last match are at the same place, so the message is printed once.
	EXPECT_EQ(quiet.find("ERROR: A shader failed"), quiet.rfind("ERROR: A shader failed"));
	EXPECT_EQ(std::string::npos, quiet.find("kernel"));

	// Verbose: the error is placed in the kernel after the header's 8 lines,
	// the two defines and a shell of 40 lines.
	Program verbose(NULL);
	verbose.SetHeaderSource(Program::HeaderForLanguage(Program::kOpenGLES, ProgramHeader()));
	verbose.SetVertexShaderSource(kVertexShell);
	// Forty line ends stand in front of the kernel, which puts its start at 8 + 2 + 40 = 50, the
	// number expected in the message.
	std::string shell(40, '\n');
	verbose.SetFragmentShaderSource((shell + "void main() { broken }\n").c_str());
	verbose.SetFragmentKernelStartLine(Program::CountLines(shell.c_str()));
	verbose.SetCompilerVerbose(true);
	data.fProgram = &verbose;

	testing::internal::CaptureStdout();
	BeginFrame();
	renderer->Insert(&data);
	EndFrame();
	std::string loud = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, loud.find("ERROR: An error occurred in the fragment kernel."));
	EXPECT_NE(std::string::npos, loud.find("Kernel starts at line number (50)"));
	// The vertex shader is the working one, so only the fragment kernel may be blamed.
	EXPECT_EQ(std::string::npos, loud.find("vertex kernel"));
	// This program is local and TearDown does not know it, so its GPU resource is released here,
	// while the renderer exists.
	verbose.ReleaseGPUResource();
}
