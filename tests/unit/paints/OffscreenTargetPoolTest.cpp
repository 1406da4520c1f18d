#include "Kav_OffscreenTargetPool.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_TextureVolatile.h"

#include <gtest/gtest.h>

using namespace Kav;

namespace
{

Shader::TextureInfo
Info(uint32_t width, uint32_t height, Texture::_Filter filter = Texture::kLinear)
{
	Shader::TextureInfo info = { width, height, Texture::kRGBA, filter, Texture::kClampToEdge };
	return info;
}

// Targets are shared only when size, format, filter and wrap all match; a
// lent target is nobody else's for the rest of its frame, a taken one for as
// long as its holder keeps it; free targets unused for long are released.
TEST(OffscreenTargetPoolTest, SharesTargetsOnlyWhenFreeAndAlike)
{
	Kav_Allocator* allocator = Kav_AllocatorCreate();
	{
		OffscreenTargetPool pool(allocator, NULL);
		OffscreenTargetPool::Target* kept = pool.Take(Info(32, 32));
		ASSERT_TRUE(kept);
		EXPECT_EQ(32u, kept->fTexture->GetWidth());
		EXPECT_EQ(kept->fTexture, kept->fFrameBuffer->GetTexture());

		// Two lent in one frame are two targets, and neither is the taken one.
		OffscreenTargetPool::Target* lentA = pool.Lend(Info(32, 32));
		OffscreenTargetPool::Target* lentB = pool.Lend(Info(32, 32));
		EXPECT_NE(lentA, lentB);
		EXPECT_NE(kept, lentA);
		EXPECT_NE(kept, lentB);
		EXPECT_EQ(3u, pool.GetTargetCount());

		// Next frame the lent ones are free again; other sizes or filters
		// never get them.
		pool.BeginFrame();
		OffscreenTargetPool::Target* other = pool.Lend(Info(32, 16));
		OffscreenTargetPool::Target* nearest = pool.Lend(Info(32, 32, Texture::kNearest));
		EXPECT_NE(lentA, other);
		EXPECT_NE(lentB, other);
		EXPECT_NE(lentA, nearest);
		EXPECT_NE(lentB, nearest);
		EXPECT_EQ(5u, pool.GetTargetCount());
		OffscreenTargetPool::Target* again = pool.Lend(Info(32, 32));
		EXPECT_TRUE(again == lentA || again == lentB);
		EXPECT_EQ(5u, pool.GetTargetCount());

		// A target given back is the next taker's.
		pool.GiveBack(kept);
		OffscreenTargetPool::Target* taken = pool.Take(Info(32, 32));
		EXPECT_EQ(kept, taken);
		EXPECT_EQ(5u, pool.GetTargetCount());

		// Unused for long, the free ones go; the taken one stays.
		for (int i = 0; i <= OffscreenTargetPool::kIdleFrames + 1; ++i)
		{
			pool.BeginFrame();
		}
		EXPECT_EQ(1u, pool.GetTargetCount());
		pool.GiveBack(taken);
	}
	Kav_AllocatorDestroy(allocator);
}

} // namespace
