#include "Kav_SmallBlockCache.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <thread>
#include <vector>

using Kav::SmallBlockCache;

namespace
{

// The host hands the cache glibc's block sizes at start; so does this test.
const bool kSizerSet = (SmallBlockCache::SetBlockSizer(malloc_usable_size), true);

// Every size a block is asked for, small and large: what comes back holds at
// least that much (written in full), whether it was kept or is new, and
// whatever malloc made, of any size, may be given back.
TEST(SmallBlockCacheTest, BlocksHoldWhatTheyWereAskedFor)
{
	std::vector<void*> blocks;
	for (int round = 0; round < 3; round++)
	{
		for (size_t size = 0; size <= SmallBlockCache::kLargest + 64; size += 7)
		{
			void* block = SmallBlockCache::Allocate(size);
			ASSERT_NE(nullptr, block);
			EXPECT_GE(malloc_usable_size(block), size);
			memset(block, 0xab, size);
			blocks.push_back(block);
		}
		// Given back in another order than asked: classes mix.
		for (size_t i = 0; i < blocks.size(); i += 2)
		{
			SmallBlockCache::Free(blocks[i]);
		}
		for (size_t i = 1; i < blocks.size(); i += 2)
		{
			SmallBlockCache::Free(blocks[i]);
		}
		blocks.clear();
		for (size_t size = 1; size < 600; size += 13)
		{
			SmallBlockCache::Free(malloc(size));
		}
	}
	SmallBlockCache::Free(nullptr);
}

// A block given back is what the next request of its size takes.
TEST(SmallBlockCacheTest, AFreedBlockServesTheNextRequestOfItsSize)
{
	void* block = SmallBlockCache::Allocate(296);
	SmallBlockCache::Free(block);
	void* again = SmallBlockCache::Allocate(296);
#if !defined(__SANITIZE_ADDRESS__)
	EXPECT_EQ(block, again);
#endif
	SmallBlockCache::Free(again);
}

// Blocks made on one thread may be given back on another, and a thread's
// kept blocks go back to the heap when it ends (the leak checker sees it).
TEST(SmallBlockCacheTest, ThreadsKeepTheirOwnBlocks)
{
	std::vector<void*> blocks;
	for (int i = 0; i < 1000; i++)
	{
		blocks.push_back(SmallBlockCache::CheckedAllocate(48 + i % 200));
	}
	std::thread([&blocks]
		{
			for (void* block : blocks) { SmallBlockCache::Free(block); }
			for (int i = 0; i < 100; i++) { SmallBlockCache::Free(SmallBlockCache::Allocate(64)); } })
		.join();
}

} // namespace
