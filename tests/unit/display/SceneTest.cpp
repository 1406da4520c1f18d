/*
 * Checks when a scene draws and when it frees things. Changes to objects mark the scene invalid,
 * Render flushes the counting surface only if there is something to draw or drawing is forced, and
 * Collect ages released resources and orphans by one frame per call. The tests step frames by hand
 * and read the flush count, the validity or a deletion flag.
 */
#include "DisplayTestSupport.h"

#include "../renderer/RendererTestSupport.h"

#include "Kav_Uniform.h"

using namespace Kav;
using DisplayTest::DisplayFixture;

namespace
{

class SceneTest : public DisplayFixture
{
	protected:
		void Render()
		{
			GetScene().Render(fRenderer, fSurface);
		}

		RendererTest::TestRenderer fRenderer;
		DisplayTest::CountingSurface fSurface;
};

// Deleting it sets the flag it was given.
class WatchedResource : public Uniform
{
	public:
		// The flag is held by reference and must outlive the resource.
		WatchedResource(bool& deleted) :
			Uniform(nullptr, kScalar), fDeleted(deleted) {}
		virtual ~WatchedResource() { fDeleted = true; }

	private:
		bool& fDeleted;
};

} // namespace

TEST_F(SceneTest, DrawsOnlyWhatChanged)
{
	RectObject* rect = NewRect(GetStage());
	Render();
	ASSERT_EQ(1, fSurface.fFlushCount);
	EXPECT_TRUE(GetScene().IsValid());

	Render();
	Render();
	EXPECT_EQ(1, fSurface.fFlushCount) << "an unchanged scene is not drawn again";

	rect->Translate(5, 0);
	EXPECT_FALSE(GetScene().IsValid());
	Render();
	EXPECT_EQ(2, fSurface.fFlushCount);

	rect->SetAlpha(100);
	Render();
	EXPECT_EQ(3, fSurface.fFlushCount);
}

TEST_F(SceneTest, ForceRenderDrawsEveryFrame)
{
	Render();
	GetDisplay().SetDrawMode(Display::kForceRenderDrawMode);
	Render();
	Render();
	// One normal render plus two forced ones. Back in normal mode the unchanged scene adds none.
	EXPECT_EQ(3, fSurface.fFlushCount);
	GetDisplay().SetDrawMode(Display::kNormalDrawMode);
	Render();
	EXPECT_EQ(3, fSurface.fFlushCount);
}

TEST_F(SceneTest, ChangesOutsideTheCurrentStageStillInvalidate)
{
	Render();
	NewRect(*GetScene().GetOverlay());
	EXPECT_FALSE(GetScene().IsValid());
}

TEST_F(SceneTest, ReleasedResourcesLiveFourToEightFrames)
{
	bool deleted = false;
	// Queued before the first Collect, the resource survives seven calls and goes in the eighth.
	GetScene().QueueRelease(new WatchedResource(deleted));
	for (int frame = 1; frame <= 7; frame++)
	{
		GetScene().Collect();
		ASSERT_FALSE(deleted) << "frame " << frame;
	}
	GetScene().Collect();
	EXPECT_TRUE(deleted);
}

TEST_F(SceneTest, OrphansAreDeletedEvery32ndFrame)
{
	NewRect(*GetScene().GetOrphanage());
	// Calls 1 to 31 leave the orphan alone, the next one deletes it.
	for (int frame = 1; frame < 32; frame++)
	{
		GetScene().Collect();
	}
	EXPECT_EQ(1, GetScene().GetOrphanage()->NumChildren());
	GetScene().Collect();
	EXPECT_EQ(0, GetScene().GetOrphanage()->NumChildren());
}

TEST_F(SceneTest, ReleasingWithoutAStageDeletesAtOnce)
{
	// Never inserted into a parent, so the test deletes it itself.
	RectObject* rect = RectObject::NewRect(GetAllocator(), 4, 4);
	bool deleted = false;
	rect->QueueRelease(new WatchedResource(deleted));
	EXPECT_TRUE(deleted);
	delete rect;
}
