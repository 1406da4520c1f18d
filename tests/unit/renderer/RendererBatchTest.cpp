/*
 * Checks how the renderer turns inserted records into commands, using a TestRenderer whose back
 * buffer lists the calls made on it instead of drawing. Records go in between Begin and EndFrame;
 * the calls are then filtered by name and their arguments compared: first vertex, vertex count and
 * primitive for a draw, unit for a texture, slot for a uniform, version for a program. Much of it
 * turns on when two records may share one draw, and on the vertex offsets after a draw was closed.
 * The last part does the same for objects whose mask matrix travels with the vertices.
 */
#include "RendererTestSupport.h"

#include "Kav_BatchGeometry.h"
#include "Kav_Program.h"
#include "Kav_TextureBitmap.h"
#include "Kav_Uniform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string.h>

using namespace Kav;
using namespace RendererTest;

namespace
{

// Holds two textures that serve as masks, so that a case can tell a pushed group mask from a
// record's own mask by the object in the call.
class RendererBatch : public ::testing::Test
{
	protected:
		RendererBatch() :
			program(NULL),
			otherProgram(NULL),
			texture(NULL, 4, 2, Texture::kRGBA, Texture::kLinear),
			mask(NULL, 8, 8, Texture::kLuminance, Texture::kLinear),
			groupMask(NULL, 8, 8, Texture::kLuminance, Texture::kLinear),
			maskMatrix(NULL, Uniform::kMat3),
			groupMatrix(NULL, Uniform::kMat3)
		{
		}

		// Records made here have equal state, so they can join; a case changes just the field
		// whose effect it wants to see.
		RenderData Record(Geometry* geometry)
		{
			RenderData data;
			data.fGeometry = geometry;
			data.fProgram = &program;
			data.fFillTexture0 = &texture;
			return data;
		}

		// Takes ownership and returns the same pointer. The records keep only the pointer, so the
		// geometry has to last for the whole case.
		Geometry* Keep(Geometry* geometry)
		{
			geometries.emplace_back(geometry);
			return geometry;
		}

		// Reads the buffer being recorded, so it has to be called before Swap hands the frame
		// over.
		std::vector<Call> Draws() { return renderer.Back().Named("draw"); }
		std::vector<Call> ProgramBinds() { return renderer.Back().Named("bindProgram"); }

		TestRenderer renderer;
		Program program;
		Program otherProgram;
		TextureBitmap texture;
		TextureBitmap mask;
		TextureBitmap groupMask;
		Uniform maskMatrix;
		Uniform groupMatrix;
		std::vector<std::unique_ptr<Geometry>> geometries;
};

} // namespace

TEST_F(RendererBatch, StripsWithEqualStateJoinIntoOneDraw)
{
	renderer.Begin();
	RenderData first = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData second = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.Insert(&first);
	renderer.Insert(&second);
	renderer.EndFrame();

	std::vector<Call> draws = Draws();
	ASSERT_EQ(1u, draws.size());
	EXPECT_EQ(0, draws[0].arguments[0]);
	// A four-vertex strip takes six batch vertices, its own four and two for joining. The frame's
	// last draw leaves out the final one, as nothing follows to join: 2 * 6 - 1 = 11.
	EXPECT_EQ(11, draws[0].arguments[1]);
	EXPECT_EQ(Geometry::kTriangleStrip, draws[0].arguments[2]);

	renderer.Begin();
	renderer.Insert(&first);
	renderer.EndFrame();
	draws = Draws();
	ASSERT_EQ(1u, draws.size());
	// One strip alone: 6 - 1 = 5.
	EXPECT_EQ(5, draws[0].arguments[1]);
}

TEST_F(RendererBatch, OnlyStripsJoin)
{
	renderer.Begin();
	RenderData strip = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData triangles = Record(Keep(MakeGeometry(Geometry::kTriangles, 6)));
	renderer.Insert(&strip);
	renderer.Insert(&triangles);
	renderer.Insert(&triangles);
	renderer.EndFrame();

	std::vector<Call> draws = Draws();
	ASSERT_EQ(3u, draws.size());
	EXPECT_EQ(Geometry::kTriangleStrip, draws[0].arguments[2]);
	EXPECT_EQ(Geometry::kTriangles, draws[1].arguments[2]);
	// The strip before took six vertices, so the triangle list starts at 6. Lists need no joining
	// vertices, so the next one starts at 6 + 6 = 12.
	EXPECT_EQ(6, draws[1].arguments[0]);
	EXPECT_EQ(6, draws[1].arguments[1]);
	EXPECT_EQ(12, draws[2].arguments[0]);
}

TEST_F(RendererBatch, ANullTextureKeepsTheBindingAndMayJoin)
{
	renderer.Begin();
	RenderData first = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData second = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	// No texture means whatever is bound stays, which is the first record's texture, so the state
	// counts as equal.
	second.fFillTexture0 = NULL;
	renderer.Insert(&first);
	renderer.Insert(&second);
	renderer.EndFrame();
	EXPECT_EQ(1u, Draws().size());
	EXPECT_EQ(1u, renderer.Back().Named("bindTexture").size());

	// Another program, blend mode or texture splits the batch.
	renderer.Begin();
	RenderData other = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	other.fProgram = &otherProgram;
	renderer.Insert(&first);
	renderer.Insert(&other);
	renderer.EndFrame();
	EXPECT_EQ(2u, Draws().size());
}

TEST_F(RendererBatch, DisabledBlendEquationSwitchesBlendingOff)
{
	renderer.Begin();
	RenderData plain = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	// A copy that differs only in the equation, so the split into two draws can come from nothing
	// else.
	RenderData opaque = plain;
	opaque.fBlendEquation = RenderTypes::kDisabledEquation;
	renderer.Insert(&opaque);
	renderer.Insert(&plain);
	renderer.EndFrame();

	std::vector<Call> enables = renderer.Back().Named("blendEnabled");
	std::vector<Call> equations = renderer.Back().Named("blendEquation");
	ASSERT_EQ(2u, enables.size());
	// Blending goes off for the opaque record and has to come on again for the plain one, or the
	// second would be drawn without blending.
	EXPECT_EQ(0, enables[0].arguments[0]);
	EXPECT_EQ(1, enables[1].arguments[0]);
	ASSERT_EQ(2u, equations.size());
	EXPECT_EQ(RenderTypes::kDisabledEquation, equations[0].arguments[0]);
	EXPECT_EQ(2u, Draws().size());
}

// The limit is checked so that one record more than it gets drawn: 0 draws one record and 1 draws
// two.
TEST_F(RendererBatch, MaximumRenderDataCountDrawsOneMore)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangles, 3)));
	renderer.SetMaximumRenderDataCount(0);
	renderer.Begin();
	for (int i = 0; i < 3; i++)
	{
		renderer.Insert(&data);
	}
	renderer.EndFrame();
	ASSERT_EQ(1u, Draws().size());
	// Each record has three vertices, so this is the first record and no other.
	EXPECT_EQ(3, Draws()[0].arguments[1]);

	renderer.SetMaximumRenderDataCount(1);
	renderer.Begin();
	for (int i = 0; i < 3; i++)
	{
		renderer.Insert(&data);
	}
	renderer.EndFrame();
	EXPECT_EQ(2u, Draws().size());
}

TEST_F(RendererBatch, WireframeDrawsEdgesWithTheWhiteVersion)
{
	Geometry* strip = Keep(MakeGeometry(Geometry::kTriangleStrip, 4));
	RenderData data = Record(strip);
	renderer.SetWireframeEnabled(true);
	renderer.Begin();
	renderer.Insert(&data);
	renderer.EndFrame();

	std::vector<Call> draws = Draws();
	ASSERT_EQ(1u, draws.size());
	// Four strip vertices make two triangles with five different edges, as the shared one is drawn
	// once. At two vertices a line that is 10.
	EXPECT_EQ(10, draws[0].arguments[1]);
	EXPECT_EQ(Geometry::kLines, draws[0].arguments[2]);
	ASSERT_EQ(1u, ProgramBinds().size());
	EXPECT_EQ(Program::kWireframe, ProgramBinds()[0].arguments[0]);
}

TEST_F(RendererBatch, TooFewVerticesOrMissingPartsAreSkipped)
{
	Geometry* empty = Keep(MakeGeometry(Geometry::kTriangleStrip, 0));
	Geometry* pair = Keep(MakeGeometry(Geometry::kTriangleFan, 1));
	// Indexed, but not stored on the GPU. Such a record cannot go through the batch and gives
	// neither a plain nor an indexed draw.
	Geometry* cpuIndexed = Keep(MakeGeometry(Geometry::kIndexedTriangles, 3));
	RenderData emptyStrip = Record(empty);
	RenderData oneVertexFan = Record(pair);
	RenderData indexedInBatch = Record(cpuIndexed);
	RenderData noProgram = Record(Keep(MakeGeometry(Geometry::kTriangles, 3)));
	noProgram.fProgram = NULL;
	RenderData noGeometry = Record(NULL);

	renderer.Begin();
	renderer.Insert(&emptyStrip);
	renderer.Insert(&indexedInBatch);
	renderer.Insert(&noProgram);
	renderer.Insert(&noGeometry);
	renderer.Insert(NULL);
	renderer.EndFrame();
	EXPECT_TRUE(Draws().empty());
	EXPECT_TRUE(renderer.Back().Named("drawIndexed").empty());

	// Wireframe makes edges out of triangles, so it has to refuse short geometries itself: a
	// single vertex or none has no edge to draw.
	renderer.SetWireframeEnabled(true);
	renderer.Begin();
	renderer.Insert(&oneVertexFan);
	renderer.Insert(&emptyStrip);
	renderer.EndFrame();
	EXPECT_TRUE(Draws().empty());
}

// The pushed mask counts as the first and the record's own as the next: mask 1 on unit 2 with its
// matrix in slot 1, mask 2 on unit 3 with its matrix in slot 2.
TEST_F(RendererBatch, MaskNUsesUnitNPlusOneAndSlotN)
{
	renderer.Begin();
	renderer.PushMask(&groupMask, &groupMatrix);
	RenderData masked = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	masked.fMaskTexture = &mask;
	masked.fMaskUniform = &maskMatrix;
	renderer.Insert(&masked);
	renderer.EndFrame();

	ASSERT_EQ(1u, ProgramBinds().size());
	EXPECT_EQ(Program::kMaskCount2, ProgramBinds()[0].arguments[0]);
	bool groupOnUnit2 = false, ownOnUnit3 = false, groupInSlot1 = false, ownInSlot2 = false;
	// The flags gather over the whole frame, so the order of the binds among themselves is left
	// open.
	for (const Call& call : renderer.Back().calls)
	{
		groupOnUnit2 |= call.name == "bindTexture" && call.object == &groupMask && call.arguments[0] == 2;
		ownOnUnit3 |= call.name == "bindTexture" && call.object == &mask && call.arguments[0] == 3;
		groupInSlot1 |= call.name == "bindUniform" && call.object == &groupMatrix && call.arguments[0] == 1;
		ownInSlot2 |= call.name == "bindUniform" && call.object == &maskMatrix && call.arguments[0] == 2;
	}
	EXPECT_TRUE(groupOnUnit2);
	EXPECT_TRUE(ownOnUnit3);
	EXPECT_TRUE(groupInSlot1);
	EXPECT_TRUE(ownInSlot2);
}

// Both records use the same program object. The mask count selects its version, so a change of
// count alone needs a new bind and a new draw.
TEST_F(RendererBatch, PoppingAMaskBindsTheProgramAgainWithFewerMasks)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.Begin();
	renderer.PushMask(&groupMask, &groupMatrix);
	renderer.Insert(&data);
	renderer.PopMask();
	renderer.Insert(&data);
	renderer.EndFrame();

	std::vector<Call> binds = ProgramBinds();
	ASSERT_EQ(2u, binds.size());
	EXPECT_EQ(Program::kMaskCount1, binds[0].arguments[0]);
	EXPECT_EQ(Program::kMaskCount0, binds[1].arguments[0]);
	EXPECT_EQ(2u, Draws().size());
}

TEST_F(RendererBatch, MasksBeyondThreeAreIgnoredAndPopsStayBalanced)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	Uniform matrices[5] = { { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 }, { NULL, Uniform::kMat3 } };
	renderer.Begin();
	for (int i = 0; i < 5; i++)
	{
		// Five pushes: three are used, and the last two are only counted, so that their pops do
		// not remove a mask that is in use.
		renderer.PushMask(&groupMask, &matrices[i]);
	}
	EXPECT_EQ(3u, renderer.GetCurrentMaskCount());
	// With three masks already in use, the record's own mask would be one more, so it is dropped
	// as well and the version stays kMaskCount3.
	RenderData ownMask = data;
	ownMask.fMaskTexture = &mask;
	ownMask.fMaskUniform = &maskMatrix;
	renderer.Insert(&ownMask);
	// These two pops belong to the two ignored pushes, so the count stays at 3. The next pop is
	// the first to take a real mask away.
	renderer.PopMask();
	renderer.PopMask();
	EXPECT_EQ(3u, renderer.GetCurrentMaskCount());
	renderer.Insert(&data);
	renderer.PopMask();
	EXPECT_EQ(2u, renderer.GetCurrentMaskCount());
	renderer.Insert(&data);
	// Two masks are left for four pops. The extra two must leave the count at 0 and not wrap it
	// below.
	for (int i = 0; i < 4; i++)
	{
		renderer.PopMask();
	}
	EXPECT_EQ(0u, renderer.GetCurrentMaskCount());
	renderer.EndFrame();

	for (const Call& call : ProgramBinds())
	{
		EXPECT_LE(call.arguments[0], long(Program::kMaskCount3));
	}
	// The first two records both run with three masks and share one bind; the third runs with two
	// and needs another.
	ASSERT_EQ(2u, ProgramBinds().size());
	EXPECT_EQ(Program::kMaskCount3, ProgramBinds()[0].arguments[0]);
	EXPECT_EQ(Program::kMaskCount2, ProgramBinds()[1].arguments[0]);
	// Ignored masks must not spill over into other bindings: no matrix may reach the kTotalTime
	// slot, and the highest unit is that of the third mask, 3 + 1 = 4.
	for (const Call& call : renderer.Back().calls)
	{
		if (call.name == "bindUniform")
		{
			EXPECT_NE(long(CommandBuffer::kTotalTime), call.arguments[0]);
		}
		if (call.name == "bindTexture")
		{
			EXPECT_LE(call.arguments[0], 4);
		}
	}
}

// Under the group's mask the record's own mask is the second and goes on unit 3; without the group
// it is the first and goes on unit 2. Remembering the texture without its unit would skip the
// second bind and leave unit 2 with the group's mask.
TEST_F(RendererBatch, ASharedMaskTextureIsBoundAgainOnAnotherUnit)
{
	RenderData inner = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	inner.fMaskTexture = &mask;
	inner.fMaskUniform = &maskMatrix;
	Uniform outerMatrix(NULL, Uniform::kMat3);
	RenderData outer = inner;
	outer.fMaskUniform = &outerMatrix;

	renderer.Begin();
	renderer.PushMask(&groupMask, &groupMatrix);
	renderer.Insert(&inner);
	renderer.PopMask();
	renderer.Insert(&outer);
	renderer.EndFrame();

	std::vector<long> maskUnits;
	for (const Call& call : renderer.Back().Named("bindTexture"))
	{
		if (call.object == &mask)
		{
			maskUnits.push_back(call.arguments[0]);
		}
	}
	ASSERT_EQ(2u, maskUnits.size());
	EXPECT_EQ(3, maskUnits[0]);
	EXPECT_EQ(2, maskUnits[1]);
}

TEST_F(RendererBatch, AnOwnMaskAfterAnUnmaskedDrawNeverJoinsIt)
{
	RenderData masked = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	masked.fMaskTexture = &mask;
	masked.fMaskUniform = &maskMatrix;
	RenderData plain = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));

	renderer.Begin();
	renderer.Insert(&masked);
	renderer.Insert(&plain);
	// The same mask and matrix as in the first record. Comparing only with the last mask bound
	// would find no change, though the draw that is running has no mask.
	renderer.Insert(&masked);
	renderer.EndFrame();

	std::vector<std::string> order;
	for (const Call& call : renderer.Back().calls)
	{
		if (call.name == "draw")
		{
			order.push_back("draw");
		}
		if (call.name == "bindProgram")
		{
			order.push_back("version " + std::to_string(call.arguments[0]));
		}
	}
	// Each record gets its own version and its own draw, in the order of the inserts.
	std::vector<std::string> expected = { "version 1", "draw", "version 0", "draw", "version 1", "draw" };
	EXPECT_EQ(expected, order);
}

TEST_F(RendererBatch, ContentScaledTexelSize)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	texture.SetContentScaled(true);
	// The scale of 2 in both directions is what the last two components are divided by.
	renderer.BeginFrame(0.0f, 0.0f, 2.0f, 2.0f);
	renderer.Insert(&data);
	const Uniform* texelSize = NULL;
	for (const Call& call : renderer.Back().Named("bindUniform"))
	{
		if (call.arguments[0] == CommandBuffer::kTexelSize)
		{
			texelSize = static_cast<const Uniform*>(call.object);
		}
	}
	ASSERT_TRUE(texelSize != NULL);
	float x, y, sx, sy;
	texelSize->GetValue(x, y, sx, sy);
	// The texture is 4 x 2, so a texel measures 1/4 by 1/2. With the scale of 2 that becomes 1/8
	// by 1/4 in the second pair.
	EXPECT_FLOAT_EQ(0.25f, x);
	EXPECT_FLOAT_EQ(0.5f, y);
	EXPECT_FLOAT_EQ(0.125f, sx);
	EXPECT_FLOAT_EQ(0.25f, sy);
	renderer.EndFrame();
}

TEST_F(RendererBatch, AGeometryOnTheGPUIsDrawnAloneAndTheBatchResumes)
{
	Geometry* gpuGeometry = Keep(MakeGeometry(Geometry::kTriangleStrip, 4, true));
	RenderData first = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData stored = Record(gpuGeometry);
	RenderData last = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));

	renderer.Begin();
	renderer.Insert(&first);
	renderer.Insert(&stored);
	renderer.Insert(&last);
	renderer.EndFrame();

	std::vector<Call> draws = Draws();
	ASSERT_EQ(3u, draws.size());
	EXPECT_EQ(0, draws[0].arguments[0]);
	// All six vertices are drawn here, because this draw was closed by a following record and not
	// by the end of the frame.
	EXPECT_EQ(6, draws[0].arguments[1]);
	// A stored geometry is drawn from its own buffers, so it starts at 0 and has no joining
	// vertices.
	EXPECT_EQ(0, draws[1].arguments[0]);
	EXPECT_EQ(4, draws[1].arguments[1]);
	// The batch goes on behind the first strip's six vertices; the stored geometry took none of
	// them.
	EXPECT_EQ(6, draws[2].arguments[0]);
	EXPECT_EQ(5, draws[2].arguments[1]);

	// Binds are noted by the geometry they name and draws as NULL, which gives one list showing
	// that each draw directly follows the bind it needs, including the second bind of the batch.
	std::vector<const void*> order;
	for (const Call& call : renderer.Back().calls)
	{
		if (call.name == "bindGeometry")
		{
			order.push_back(call.object);
		}
		if (call.name == "draw")
		{
			order.push_back(NULL);
		}
	}
	ASSERT_EQ(6u, order.size());
	const void* batch = order[0];
	EXPECT_NE(batch, (const void*)gpuGeometry);
	EXPECT_EQ(NULL, order[1]);
	EXPECT_EQ((const void*)gpuGeometry, order[2]);
	EXPECT_EQ(NULL, order[3]);
	EXPECT_EQ(batch, order[4]);
	EXPECT_EQ(NULL, order[5]);
}

// A state change that closes the running draw (the scissor switched off
// after a clipped container, a viewport, a clear...) between two records
// that could join: the second draws only its own vertices, never the first's
// again under the new state.
TEST_F(RendererBatch, ADrawClosedByAStateChangeIsNotDrawnAgain)
{
	// Static, so the lambda below can use it without a capture. A lambda with captures would not
	// convert to the plain function pointer in Case.
	static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	struct Case
	{
			const char* what;
			void (*change)(TestRenderer&);
	};
	const Case cases[] = {
		{ "scissor off", [](TestRenderer& r)
			{ r.SetScissorEnabled(false); } },
		{ "scissor region", [](TestRenderer& r)
			{ r.SetScissor(0, 0, 10, 10); } },
		{ "clip rectangle", [](TestRenderer& r)
			{ r.PushClipRect(0.0f, 0.0f, 0.5f, 0.5f); } },
		{ "viewport", [](TestRenderer& r)
			{ r.SetViewport(0, 0, 2, 2); } },
		{ "frustum", [](TestRenderer& r)
			{ r.SetFrustum(kIdentity, kIdentity); } },
		{ "multisample", [](TestRenderer& r)
			{ r.SetMultisampleEnabled(false); } },
		{ "clear", [](TestRenderer& r)
			{ r.Clear(0.0f, 0.0f, 0.0f, 1.0f); } },
	};
	RenderData first = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData second = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	for (const Case& c : cases)
	{
		renderer.Begin();
		// Sets viewport and frustum anew in each round, since a round before may have changed
		// them, and the changes below have to differ from what is set.
		renderer.SetViewport(0, 0, 4, 4);
		renderer.SetFrustum(kIdentity, kIdentity);
		renderer.Insert(&first);
		c.change(renderer);
		renderer.Insert(&second);
		renderer.EndFrame();
		std::vector<Call> draws = Draws();
		ASSERT_EQ(2u, draws.size()) << c.what;
		EXPECT_EQ(0, draws[0].arguments[0]) << c.what;
		// Closed by a state change and not by a record, the first draw ends without its sixth
		// vertex. That vertex still keeps its place, so the second draw starts at 6. Starting at 0
		// would draw the first quad twice.
		EXPECT_EQ(5, draws[0].arguments[1]) << c.what;
		EXPECT_EQ(6, draws[1].arguments[0]) << c.what;
		EXPECT_EQ(5, draws[1].arguments[1]) << c.what;
		// Undoes the push of the clip rectangle case, so that the rounds after it are not clipped.
		// In the other rounds there is no rectangle to pop.
		renderer.PopClipRect();
	}

	// A geometry drawn from its own buffers, closed the same way: the batch
	// resumes where it stood.
	RenderData stored = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4, true)));
	renderer.Begin();
	renderer.Insert(&first);
	renderer.Insert(&stored);
	// Closes the stored geometry's draw. Its range, 0 to 4, belongs to its own buffers and must
	// not be taken as the position in the batch, which is still 6.
	renderer.SetScissorEnabled(false);
	renderer.Insert(&second);
	renderer.EndFrame();
	std::vector<Call> draws = Draws();
	ASSERT_EQ(3u, draws.size());
	EXPECT_EQ(0, draws[1].arguments[0]);
	EXPECT_EQ(4, draws[1].arguments[1]);
	EXPECT_EQ(6, draws[2].arguments[0]);
	EXPECT_EQ(5, draws[2].arguments[1]);
}

TEST_F(RendererBatch, StatisticsCountDrawsAndTriangles)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.SetStatisticsEnabled(true);
	renderer.Begin();
	renderer.Insert(&data);
	renderer.Insert(&data);
	renderer.EndFrame();
	EXPECT_EQ(1, renderer.GetFrameStatistics().fDrawCallCount);
	// Triangles are counted from the strip as drawn, with the ones of no area in the join: 11
	// vertices make 11 - 2 = 9.
	EXPECT_EQ(9, renderer.GetFrameStatistics().fTriangleCount);
	EXPECT_EQ(1, renderer.GetFrameStatistics().fProgramBindCount);
	EXPECT_EQ(1, renderer.GetFrameStatistics().fTextureBindCount);
}

// 400 quads take 2400 batch vertices: three 1024-vertex geometries the first
// frame; from then on one geometry sized for the last frame holds them all.
TEST_F(RendererBatch, ABatchIsSizedForTheLastFrame)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	std::vector<size_t> drawCounts;
	std::vector<size_t> geometryBinds;
	for (int frame = 0; frame < 3; frame++)
	{
		renderer.Begin();
		for (int i = 0; i < 400; i++)
		{
			// A geometry of 1024 vertices has room for 170 quads of six (1020), so 400 quads fill
			// two and part of a third.
			renderer.Insert(&data);
		}
		renderer.EndFrame();
		drawCounts.push_back(Draws().size());
		geometryBinds.push_back(renderer.Back().Named("bindGeometry").size());
		// The swap comes after the counts are read, and before the next Begin, which can then size
		// its batch by the frame just finished.
		renderer.Swap();
	}
	EXPECT_EQ(3u, drawCounts[0]);
	EXPECT_EQ(3u, geometryBinds[0]);
	for (int frame = 1; frame < 3; frame++)
	{
		EXPECT_EQ(1u, drawCounts[frame]);
		EXPECT_EQ(1u, geometryBinds[frame]);
	}
}

// 4000 quads take 24000 batch vertices, more than the largest batch geometry
// (16384). The first frame takes five 1024-vertex geometries, then doubles
// (2048, 4096, 8192, 16384) instead of taking twenty more small ones; from
// the second frame on two draws, neither larger than the largest geometry,
// hold every quad (the frame's last vertex is drawn once).
TEST_F(RendererBatch, ALargeFrameIsDrawnInBoundedBatches)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	for (int frame = 0; frame < 3; frame++)
	{
		renderer.Begin();
		for (int i = 0; i < 4000; i++)
		{
			renderer.Insert(&data);
		}
		renderer.EndFrame();
		std::vector<Call> draws = Draws();
		size_t geometryBinds = renderer.Back().Named("bindGeometry").size();
		renderer.Swap();
		if (frame == 0)
		{
			// Five geometries of 1024 hold 5 * 170 = 850 quads; 2048, 4096 and 8192 hold 341, 682
			// and 1365. That makes 3238, and the 762 left go into the ninth, of 16384.
			EXPECT_EQ(9u, geometryBinds);
			continue;
		}
		ASSERT_EQ(2u, draws.size());
		long vertices = 0;
		for (const Call& draw : draws)
		{
			EXPECT_LE(draw.arguments[1], 16384);
			vertices += draw.arguments[1];
		}
		// Each quad counts its six vertices, in whichever of the two draws it lands; only the very
		// last vertex of the frame is missing, so 23999.
		EXPECT_EQ(4000 * 6 - 1, vertices);
	}
}

TEST_F(RendererBatch, ResourcesAreMadeInSwapAndReleasedThroughTheQueues)
{
	Geometry* gpuGeometry = Keep(MakeGeometry(Geometry::kTriangles, 3, true));
	RenderData data = Record(gpuGeometry);
	renderer.Begin();
	renderer.Insert(&data);
	renderer.EndFrame();
	FakeGPUResource* gpu = static_cast<FakeGPUResource*>(gpuGeometry->GetGPUResource());
	ASSERT_TRUE(gpu != NULL);
	// Inserting attaches the resource object to the geometry but makes nothing on the GPU yet;
	// that waits for Swap.
	EXPECT_EQ(0, gpu->creates);
	EXPECT_EQ(&renderer, gpuGeometry->GetRenderer());
	// Invalidated before the resource was made, the geometry gets both its creation and one update
	// in the same swap.
	gpuGeometry->Invalidate();
	renderer.Swap();
	EXPECT_EQ(1, gpu->creates);
	EXPECT_EQ(1, gpu->updates);

	// The geometry lets go of its resource at once, so the old pointer in gpu must not be used
	// from here on. The next Insert attaches a new one.
	gpuGeometry->ReleaseGPUResource();
	EXPECT_EQ(NULL, gpuGeometry->GetGPUResource());
	renderer.Begin();
	renderer.Insert(&data);
	EXPECT_TRUE(gpuGeometry->GetGPUResource() != NULL);
	renderer.EndFrame();
	renderer.Swap();
}

namespace
{

// Objects with masks of their own, each its matrix, drawn as a display
// group draws them: push, record, pop.
class ObjectMasks : public RendererBatch
{
	protected:
		// Matrix i maps content onto the mask texture in a way of its own.
		Uniform* Matrix(int i)
		{
			// Makes the matrices up to i on demand. They are held by pointer, so addresses already
			// given to records or pushes stay valid when the vector grows.
			while ((int)matrices.size() <= i)
			{
				matrices.emplace_back(new Uniform(NULL, Uniform::kMat3));
				float* m = matrices.back()->GetData();
				// The size already counts the new entry, so matrix 0 gets 1.5 and 3 where matrix 1
				// gets 2.5 and 6. No two matrices are equal, so a mix-up between objects shows.
				const float values[9] = { 0.5f + (float)matrices.size(), 0.25f, 0.0f, -0.5f, 2.0f, 0.0f, 3.0f * (float)matrices.size(), 7.0f, 1.0f };
				memcpy(m, values, sizeof(values));
			}
			return matrices[i].get();
		}

		// The pop follows directly on the record, so the mask applies to this one object while its
		// draw may still be open for the next.
		void DrawMasked(RenderData& data, Texture* maskTexture, Uniform* matrix)
		{
			renderer.PushObjectMask(maskTexture, matrix);
			renderer.Insert(&data);
			renderer.PopMask();
		}

		// Keeps only the calls about one object, here a texture or a matrix, so binds of other
		// objects do not disturb the counts.
		std::vector<Call> Named(const std::string& name, const void* object)
		{
			std::vector<Call> result;
			for (const Call& call : renderer.Back().Named(name))
			{
				if (call.object == object)
				{
					result.push_back(call);
				}
			}
			return result;
		}

		std::vector<std::unique_ptr<Uniform>> matrices;
};

} // namespace

// 150 quads, each with a matrix of its own under one mask texture: one draw
// of the per-vertex version, the texture bound once, no matrix bound as a
// uniform, and each quad's six batch vertices carry its matrix.
TEST_F(ObjectMasks, ObjectsSharingAMaskTextureJoinOneDraw)
{
	const int kCount = 150;
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.SetStatisticsEnabled(true);
	renderer.Begin();
	for (int i = 0; i < kCount; i++)
	{
		DrawMasked(data, &mask, Matrix(i));
	}
	renderer.EndFrame();

	EXPECT_EQ(1, renderer.GetFrameStatistics().fDrawCallCount);
	ASSERT_EQ(1u, ProgramBinds().size());
	EXPECT_EQ(Program::kVertexMaskCount1, ProgramBinds()[0].arguments[0]);
	std::vector<Call> maskBinds = Named("bindTexture", &mask);
	ASSERT_EQ(1u, maskBinds.size());
	EXPECT_EQ(2, maskBinds[0].arguments[0]);
	for (const Call& call : renderer.Back().Named("bindUniform"))
	{
		// The matrices are in the vertices, so the slot of the first mask matrix has to stay
		// unused.
		EXPECT_NE(long(CommandBuffer::kMaskMatrix0), call.arguments[0]);
	}
	ASSERT_EQ(1u, Draws().size());
	EXPECT_EQ(kCount * 6 - 1, Draws()[0].arguments[1]);

	std::vector<Call> geometryBinds = renderer.Back().Named("bindGeometry");
	ASSERT_EQ(1u, geometryBinds.size());
	// The only geometry in the frame goes through the batch, so the one bound object must be the
	// batch's geometry, and the cast holds.
	const BatchGeometry* batch = static_cast<const BatchGeometry*>(geometryBinds[0].object);
	const float* matrices = batch->GetMaskMatrices();
	ASSERT_TRUE(matrices != NULL);
	for (int i = 0; i < kCount; i++)
	{
		const float* m = Matrix(i)->GetData();
		// The upper two rows of the three columns. The bottom row is 0, 0, 1 for each of these
		// matrices, so it need not be stored.
		const float columns[6] = { m[0], m[1], m[3], m[4], m[6], m[7] };
		// Six vertices a quad and six floats a vertex: quad 1 has vertices 6 to 11, floats 36 to
		// 71. The joining vertices are checked too, as they have to carry the matrix of their own
		// quad.
		for (int vertex = 6 * i; vertex < 6 * i + 6; vertex++)
		{
			ASSERT_EQ(0, memcmp(columns, matrices + 6 * vertex, sizeof(columns))) << "quad " << i << ", vertex " << vertex;
		}
	}
}

// What splits such a run: another mask texture (bound again, same version),
// an unmasked object (version 0) and a masked one after it (the per-vertex
// version again, its texture still on the unit).
TEST_F(ObjectMasks, AnotherMaskTextureOrAnUnmaskedObjectSplitsTheRun)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.Begin();
	DrawMasked(data, &mask, Matrix(0));
	DrawMasked(data, &mask, Matrix(1));
	DrawMasked(data, &groupMask, Matrix(2));
	renderer.Insert(&data);
	DrawMasked(data, &groupMask, Matrix(3));
	renderer.EndFrame();

	std::vector<Call> draws = Draws();
	ASSERT_EQ(4u, draws.size());
	EXPECT_EQ(12, draws[0].arguments[1]) << "two quads, closed by the next record";
	std::vector<long> versions;
	for (const Call& call : ProgramBinds())
	{
		versions.push_back(call.arguments[0]);
	}
	// The third masked quad brings another texture but not another version, so it adds a draw
	// without adding a program bind.
	std::vector<long> expected = { Program::kVertexMaskCount1, Program::kMaskCount0, Program::kVertexMaskCount1 };
	EXPECT_EQ(expected, versions);
	EXPECT_EQ(1u, Named("bindTexture", &mask).size());
	// One bind serves both draws that use this mask, because the unmasked quad between them leaves
	// the unit as it was.
	EXPECT_EQ(1u, Named("bindTexture", &groupMask).size());
}

// Where the matrix cannot go with the vertices, the object's mask is bound
// as a pushed mask is, before the record: texture on unit 2, matrix in
// slot 1, and the matrix versions.
TEST_F(ObjectMasks, AnObjectMaskBindsItsMatrixWhereItCannotGoWithTheVertices)
{
	enum Kind
	{
		kStoredOnGPU,
		kOwnMask,
		kPushedOver,
		kVertexMasksOff,
		kWireframe
	};
	struct Case
	{
			const char* what;
			Kind kind;
			long version;
	};
	// The version follows from the masks in use: the object's mask alone gives 1, and a second
	// one, either the record's own or one pushed over it, gives 2. Wireframe has its own version
	// whatever the masks.
	const Case cases[] = {
		{ "geometry on the GPU", kStoredOnGPU, Program::kMaskCount1 },
		{ "a record with its own mask", kOwnMask, Program::kMaskCount2 },
		{ "a mask pushed over it", kPushedOver, Program::kMaskCount2 },
		{ "vertex masks off", kVertexMasksOff, Program::kMaskCount1 },
		{ "wireframe", kWireframe, Program::kWireframe },
	};
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData stored = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4, true)));
	RenderData own = data;
	own.fMaskTexture = &groupMask;
	own.fMaskUniform = &groupMatrix;
	for (const Case& c : cases)
	{
		// Both switches are set in each round, so that no round inherits the setting of the one
		// before.
		renderer.SetVertexMasksEnabled(c.kind != kVertexMasksOff);
		renderer.SetWireframeEnabled(c.kind == kWireframe);
		renderer.Begin();
		renderer.PushObjectMask(&mask, Matrix(0));
		if (c.kind == kPushedOver)
		{
			renderer.PushMask(&groupMask, &groupMatrix);
		}
		renderer.Insert(c.kind == kStoredOnGPU ? &stored : c.kind == kOwnMask ? &own
																			  : &data);
		// Pops go in reverse order: the mask pushed over it comes off before the object's own.
		if (c.kind == kPushedOver)
		{
			renderer.PopMask();
		}
		renderer.PopMask();
		renderer.EndFrame();

		ASSERT_EQ(1u, ProgramBinds().size()) << c.what;
		EXPECT_EQ(c.version, ProgramBinds()[0].arguments[0]) << c.what;
		std::vector<Call> textures = Named("bindTexture", &mask);
		std::vector<Call> uniforms = Named("bindUniform", Matrix(0));
		ASSERT_EQ(1u, textures.size()) << c.what;
		// The object's mask was pushed first, so it keeps unit 2 and slot 1 even when a second
		// mask is used with it.
		EXPECT_EQ(2, textures[0].arguments[0]) << c.what;
		ASSERT_EQ(1u, uniforms.size()) << c.what;
		EXPECT_EQ(long(CommandBuffer::kMaskMatrix0), uniforms[0].arguments[0]) << c.what;
	}
	renderer.SetVertexMasksEnabled(true);
	renderer.SetWireframeEnabled(false);
}

// Under a group's mask, objects with masks of their own batch with the
// group's matrix bound and theirs per vertex; an offscreen pass inside one
// starts with no masks and leaves another texture on the mask unit, which
// the next object under the same mask binds again.
TEST_F(ObjectMasks, ObjectMasksInsideAGroupMaskAndAroundAnOffscreenPass)
{
	RenderData data = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	RenderData pass = Record(Keep(MakeGeometry(Geometry::kTriangleStrip, 4)));
	renderer.Begin();
	renderer.PushMask(&groupMask, &groupMatrix);
	DrawMasked(data, &mask, Matrix(0));
	DrawMasked(data, &mask, Matrix(1));
	renderer.PopMask();
	// Read in the middle of the frame, while only the two grouped objects are recorded: one
	// program bind shows they share a version.
	ASSERT_EQ(1u, ProgramBinds().size());
	EXPECT_EQ(Program::kVertexMaskCount2, ProgramBinds()[0].arguments[0]);
	ASSERT_EQ(1u, Named("bindTexture", &mask).size());
	// The group's mask is the first and has unit 2, so the object's mask is the second and goes on
	// unit 3.
	EXPECT_EQ(3, Named("bindTexture", &mask)[0].arguments[0]);
	EXPECT_TRUE(Named("bindUniform", Matrix(0)).empty());

	renderer.PushObjectMask(&mask, Matrix(2));
	// Sets the object's mask aside, so the group's mask pushed next counts as the first again and
	// takes unit 2.
	renderer.PushMaskCount();
	renderer.PushMask(&groupMask, &groupMatrix);
	renderer.Insert(&pass);
	renderer.PopMask();
	renderer.PopMaskCount();
	// Back under the object's mask alone, which again belongs on unit 2. The pass left the group's
	// texture there, so it has to be bound anew.
	renderer.Insert(&data);
	renderer.PopMask();
	renderer.EndFrame();

	std::vector<long> versions;
	for (const Call& call : ProgramBinds())
	{
		versions.push_back(call.arguments[0]);
	}
	// Two masks with the object's matrix per vertex, then the pass with one bound mask, then one
	// mask per vertex. The two grouped objects share a draw, which makes three draws for four
	// records.
	std::vector<long> expected = { Program::kVertexMaskCount2, Program::kMaskCount1, Program::kVertexMaskCount1 };
	EXPECT_EQ(expected, versions);
	EXPECT_EQ(3u, Draws().size());
	std::vector<Call> maskBinds = Named("bindTexture", &mask);
	ASSERT_EQ(2u, maskBinds.size());
	EXPECT_EQ(2, maskBinds[1].arguments[0]);
}
