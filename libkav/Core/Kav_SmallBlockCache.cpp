#include "Kav_SmallBlockCache.h"

#include "Kav_Allocator.h"

#include <stdint.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define KAV_SMALL_BLOCKS_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAV_SMALL_BLOCKS_KEPT 0
#endif
#endif
#ifndef KAV_SMALL_BLOCKS_KEPT
#define KAV_SMALL_BLOCKS_KEPT 1
#endif

namespace Kav
{

#if KAV_SMALL_BLOCKS_KEPT
namespace
{

// Classes follow the heap's own chunk sizes, whole granules holding the
// request and one word of header: a request of size bytes takes class
// ClassFor(size), and a block malloc says holds usable bytes belongs to
// class (usable + kHeader) / kGranule, rounded down, so a block always holds
// what its class is asked for. glibc gives a request of class k a block of
// class k, so blocks go back where they came from and nothing is rounded up.
enum
{
	kHeader = sizeof(size_t),
	kSmallestClass = 2,
	kNumClasses = (SmallBlockCache::kLargest + kHeader + SmallBlockCache::kGranule - 1) / SmallBlockCache::kGranule + 1
};

inline int
ClassFor(size_t size)
{
	int c = (int)((size + kHeader + SmallBlockCache::kGranule - 1) / SmallBlockCache::kGranule);
	return c < kSmallestClass ? kSmallestClass : c;
}

enum ThreadState
{
	kUnused = 0,
	kKeeping,
	kEnded
};

// Plain data, so it outlives the thread's destructors: a block freed after
// the lists were emptied goes straight to the heap. Class c holds blocks of
// at least c * kGranule - kHeader bytes, linked through their first word.
struct Lists
{
		void* head[kNumClasses];
		uint32_t count[kNumClasses];
};

thread_local Lists tLists;
SmallBlockCache::BlockSizer sBlockSizer = nullptr;
thread_local int tState = kUnused;

// Empties the thread's lists as the thread ends.
struct Drainer
{
		~Drainer()
		{
			tState = kEnded;
			for (int c = 0; c < kNumClasses; c++)
			{
				void* block = tLists.head[c];
				while (block)
				{
					void* next = *static_cast<void**>(block);
					free(block);
					block = next;
				}
				tLists.head[c] = nullptr;
				tLists.count[c] = 0;
			}
		}
};

void
StartKeeping()
{
	// Made on the first pass, so the thread's end runs its destructor.
	static thread_local Drainer tDrainer;
	(void)tDrainer;
	tState = kKeeping;
}

bool
HasRoom(int c)
{
	return (size_t)(tLists.count[c] + 1) * (size_t)(c * SmallBlockCache::kGranule) <= SmallBlockCache::kClassBytes;
}

} // namespace
#endif

void*
SmallBlockCache::Allocate(size_t size)
{
#if KAV_SMALL_BLOCKS_KEPT
	if (size <= kLargest)
	{
		int c = ClassFor(size);
		if (tState == kKeeping)
		{
			void* block = tLists.head[c];
			if (block)
			{
				tLists.head[c] = *static_cast<void**>(block);
				tLists.count[c]--;
				return block;
			}
		}
		else if (tState == kUnused)
		{
			StartKeeping();
		}
	}
#endif
	return malloc(size ? size : 1);
}

void*
SmallBlockCache::CheckedAllocate(size_t size)
{
	void* block = Allocate(size);
	return block ? block : Kav_CheckedMalloc(size);
}

void
SmallBlockCache::Free(void* block)
{
	if (!block)
	{
		return;
	}
#if KAV_SMALL_BLOCKS_KEPT
	if (tState == kKeeping && sBlockSizer)
	{
		size_t usable = sBlockSizer(block);
		int c = (int)((usable + kHeader) / kGranule);
		if (c >= kSmallestClass && c < kNumClasses && HasRoom(c))
		{
			*static_cast<void**>(block) = tLists.head[c];
			tLists.head[c] = block;
			tLists.count[c]++;
			return;
		}
	}
#endif
	free(block);
}

void
SmallBlockCache::SetBlockSizer(BlockSizer sizer)
{
#if KAV_SMALL_BLOCKS_KEPT
	sBlockSizer = sizer;
#else
	(void)sizer;
#endif
}

} // namespace Kav
