/*
 * Checks how meshes and paints behave when they are driven from Lua. The fixture owns a Lua state
 * and one mesh path; NewMesh builds that path from an options table and publishes it as a global.
 * The tests then call the path's methods in Lua and read the outcome from the tesselator, the path
 * flags and the flags that reached the observer. The last two tests cover a paint's userdata when
 * the paint or the Lua state goes away first.
 */
#include "Kav_DisplayObject.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_ShapeAdapterMesh.h"
#include "Kav_ShapePath.h"
#include "Kav_TesselatorMesh.h"
#include "Kav_TextureResource.h"

#include "Kav_BlendMode.h"

#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kav;

namespace
{

// Stands in for the shape object: records the flags it is invalidated with.
class FlagObserver : public MPaintObserver
{
	public:
		// One entry is added per call, so the vector's size also counts the invalidations.
		void Invalidate(uint16_t flags) override { fFlags.push_back(flags); }
		void QueueRelease(CPUResource* resource) override { delete resource; }

		std::vector<uint16_t> fFlags;
};

class ShapeAdapterTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			L = luaL_newstate();
			luaL_openlibs(L);
			LuaUserdataProxy::Initialize(L);
		}

		void TearDown() override
		{
			// The path goes while the Lua state that holds its proxy is still open. L is null here
			// when a test has closed the state itself.
			delete fPath;
			if (L)
			{
				lua_close(L);
			}
		}

		// A mesh path from the options text, exposed to Lua as the global path.
		bool NewMesh(const char* options)
		{
			std::string chunk = std::string("return ") + options;
			EXPECT_EQ(0, luaL_dostring(L, chunk.c_str())) << lua_tostring(L, -1);
			int mode = ShapeAdapterMesh::GetMeshMode(L, -1);
			// The path is made even if the options prove unusable, and the old pointer is
			// overwritten, so a test that calls this twice must delete fPath first.
			fPath = ShapePath::NewMesh(nullptr, mode);
			fPath->SetObserver(&fObserver);
			bool usable = ShapeAdapterMesh::InitializeMesh(L, -1, Mesh());
			lua_pop(L, 1);
			fPath->PushProxy(L);
			lua_setglobal(L, "path");
			return usable;
		}

		TesselatorMesh& Mesh() const { return static_cast<TesselatorMesh&>(fPath->GetTesselator()); }

		void Run(const char* code)
		{
			// A failed ASSERT leaves this helper but not the test that called it.
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
		}

		std::vector<int> Indices() const
		{
			const TesselatorShape::IndexArray& indices = Mesh().GetIndices();
			return std::vector<int>(indices.ReadAccess(), indices.ReadAccess() + indices.Length());
		}

		lua_State* L = nullptr;
		ShapePath* fPath = nullptr;
		FlagObserver fObserver;
};

TEST_F(ShapeAdapterTest, MeshOptionsAreRead)
{
	struct Case
	{
			const char* options;
			std::vector<int> indices;
			int mode;
	};
	// Indices count from 1 in Lua and are stored from 0, unless zeroBasedIndices keeps them as
	// given. The entry 'x' is dropped, so { 3, 'x', 1 } becomes { 2, 0 }, and mode names are
	// case-sensitive: 'Indexed' falls back to plain triangles.
	const Case cases[] = {
		{ "{ vertices = { 0, 0, 10, 0, 10, 10 }, indices = { 1, 2, 3 } }", { 0, 1, 2 }, Tesselator::kTriangles },
		{ "{ vertices = { 0, 0, 10, 0, 10, 10 }, indices = { 1, 2, 3 }, zeroBasedIndices = true, mode = 'indexed' }",
			{ 1, 2, 3 }, Tesselator::kIndexedTriangles },
		{ "{ vertices = { 0, 0, 10, 0, 10, 10 }, indices = { 3, 'x', 1 }, mode = 'Indexed' }", { 2, 0 }, Tesselator::kTriangles },
		{ "{ vertices = { 0, 0, 10, 0, 10, 10 }, mode = 'fan' }", {}, Tesselator::kTriangleFan },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.options);
		delete fPath;
		ASSERT_TRUE(NewMesh(c.options));
		EXPECT_EQ(c.indices, Indices());
		EXPECT_EQ(c.mode, Mesh().GetMode());
	}
}

TEST_F(ShapeAdapterTest, MeshVerticesAreCentredAndUvsMustMatch)
{
	// The points kept are (0, 0), (10, 0) and (10, 10). Their bounds have the centre (5, 5), which
	// becomes the offset and is subtracted from each point.
	ASSERT_TRUE(NewMesh("{ vertices = { 0, 0, 10, 0, 'x', 4, 10, 10 }, uvs = { 0, 0, 1, 0 } }"));
	const Tesselator::VertexArray& vertices = Mesh().GetVertices();
	ASSERT_EQ(3, vertices.Length()) << "the pair holding a non-number is skipped";
	EXPECT_EQ(5.0f, Mesh().GetVertexOffset().x);
	EXPECT_EQ(5.0f, Mesh().GetVertexOffset().y);
	EXPECT_EQ(-5.0f, vertices[0].x);
	EXPECT_EQ(5.0f, vertices[2].y);
	// Two uv pairs for three points are ignored: the uvs span the bounds.
	const Tesselator::VertexArray& uvs = Mesh().GetTextureCoordinates();
	ASSERT_EQ(3, uvs.Length());
	EXPECT_EQ(1.0f, uvs[2].x);
	EXPECT_EQ(1.0f, uvs[2].y);

	delete fPath;
	fPath = nullptr;
	testing::internal::CaptureStdout();
	// Five numbers make two pairs and one left over.
	EXPECT_FALSE(NewMesh("{ vertices = { 0, 0, 1, 1, 2 } }")) << "fewer than 3 points";
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("ERROR: display.newMesh() at least 3 pairs of (x;y) coordinates must be provided in 'vertices' parameter"));
}

TEST_F(ShapeAdapterTest, SetVertexInvalidatesOnlyOnChange)
{
	ASSERT_TRUE(NewMesh("{ vertices = { 0, 0, 10, 0, 10, 10 } }"));
	// Drops the flags left from building the mesh, so that those seen below come from setVertex.
	fPath->ClearPathFlags(0xffff);
	Run("path:setVertex(2, 10, 0)");
	EXPECT_TRUE(fObserver.fFlags.empty()) << "the same position";
	EXPECT_FALSE(fPath->IsPathFlag(0xffff));

	Run("path:setVertex(2, 12, 0)");
	ASSERT_EQ(1u, fObserver.fFlags.size());
	// The whole value is compared, so one flag too many fails as well as one missing.
	EXPECT_EQ(0x89, fObserver.fFlags[0]);
	EXPECT_TRUE(fPath->IsPathFlag(ClosedPath::kFillVertices));
	EXPECT_TRUE(fPath->IsPathFlag(ClosedPath::kStrokeVertices));
	// 12 - 5 = 7. The offset stays as it was: centring the new bounds 0..12 again would give 6.
	EXPECT_EQ(7.0f, Mesh().GetVertices()[1].x) << "stored relative to the offset (5, 5)";

	// Point 1 is the corner of the bounds where the generated uv is already (0, 0).
	Run("path:setUV(1, 0, 0)");
	EXPECT_EQ(1u, fObserver.fFlags.size()) << "an unchanged uv";
	Run("path:setUV(1, 0.5, 0)");
	ASSERT_EQ(2u, fObserver.fFlags.size());
	EXPECT_EQ(DisplayObject::kGeometryFlag, fObserver.fFlags[1]);
	EXPECT_TRUE(fPath->IsPathFlag(ClosedPath::kFillTexCoordGeneration));
}

TEST_F(ShapeAdapterTest, UpdateAppliesWhatMatches)
{
	ASSERT_TRUE(NewMesh("{ mode = 'indexed', vertices = { 0, 0, 10, 0, 10, 10, 0, 10 }, indices = { 1, 2, 3 } }"));
	fPath->ClearPathFlags(0xffff);
	// One vertex pair does not match the four points and is ignored, while four uv pairs do match.
	// Of these only the last differs from the generated ones, with 0.5 in place of 1.
	Run("path:update({ vertices = { 0, 0 }, uvs = { 0, 0, 1, 0, 1, 1, 0, 0.5 } })");
	ASSERT_EQ(1u, fObserver.fFlags.size());
	EXPECT_EQ(DisplayObject::kGeometryFlag, fObserver.fFlags[0]) << "only the uvs changed";
	EXPECT_EQ(0.5f, Mesh().GetTextureCoordinates()[3].y);
	EXPECT_EQ(-5.0f, Mesh().GetVertices()[0].x) << "vertices kept";

	fPath->ClearPathFlags(0xffff);
	Run("path:update({ indices = { 1, 2, 3 } })");
	EXPECT_EQ(1u, fObserver.fFlags.size()) << "the same indices change nothing";

	// Vertices and indices change together but are reported in a single call. Unlike setVertex,
	// update centres the points again, so the offset moves from 5 to 10.
	Run("path:update({ vertices = { 0, 0, 20, 0, 20, 20, 0, 20 }, indices = { 2, 3, 4 } })");
	ASSERT_EQ(2u, fObserver.fFlags.size());
	EXPECT_EQ(0x89, fObserver.fFlags[1]);
	EXPECT_TRUE(fPath->IsPathFlag(ClosedPath::kFillIndexGeneration));
	EXPECT_TRUE(fPath->IsPathFlag(ClosedPath::kFillVertices));
	EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), Indices());
	EXPECT_EQ(10.0f, Mesh().GetVertexOffset().x);
}

TEST_F(ShapeAdapterTest, PaintBlendTablesAndProxyLifetime)
{
	Paint* paint = Paint::NewColor(nullptr, SharedPtr<TextureResource>(), kColorWhite);
	FlagObserver observer;
	paint->SetObserver(&observer);
	paint->PushProxy(L);
	lua_setglobal(L, "fill");
	Run("fill.blendMode = { srcColor = 'one', dstColor = 'zero' }");
	const BlendMode& mode = paint->GetBlendMode();
	// The table names only the colour factors; the alpha factors take the same values.
	EXPECT_EQ(BlendMode::kOne, mode.fSrcAlpha);
	EXPECT_EQ(BlendMode::kZero, mode.fDstAlpha);
	Run("same = fill");
	paint->PushProxy(L);
	lua_getglobal(L, "same");
	EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "one userdata while the paint lives";
	lua_pop(L, 2);

	delete paint;
	// The userdata outlives its paint: reads then give nil and writes do nothing, both without
	// raising an error.
	Run("assert(fill.r == nil and fill.blendMode == nil); fill.r = 1");
	Run("fill, same = nil, nil; collectgarbage()");
}

// Lua closing first clears the paint's userdata, so the paint's later
// deletion touches nothing of the closed state.
TEST_F(ShapeAdapterTest, PaintOutlivesItsLuaState)
{
	Paint* paint = Paint::NewColor(nullptr, SharedPtr<TextureResource>(), kColorWhite);
	paint->PushProxy(L);
	lua_pop(L, 1);
	ASSERT_TRUE(NewMesh("{ vertices = { 0, 0, 10, 0, 10, 10 } }"));
	lua_close(L);
	// Null keeps TearDown from closing the state a second time, as the null fPath below keeps it
	// from deleting the path twice.
	L = nullptr;
	delete paint;
	delete fPath;
	fPath = nullptr;
}

} // namespace
