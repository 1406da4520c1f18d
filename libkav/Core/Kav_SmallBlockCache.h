#ifndef Kav_SmallBlockCache_H
#define Kav_SmallBlockCache_H

#include <stddef.h>

namespace Kav
{

// Keeps the small heap blocks a thread frees for that thread to take again:
// a game that makes and removes hundreds of objects a frame frees and asks
// for the same few sizes over and over, more than the heap's own per-size
// caches hold, and the heap then sorts and merges its free chunks on every
// call. Blocks are the heap's own (malloc's), so a block from here may go to
// free() and any malloc'd block may come back here; a block is filed by the
// size malloc says it holds, so it only serves requests it can hold.
//
// State: per thread, one list per 16-byte size class up to kLargest, each
// at most kClassBytes long; the lists are emptied into free() when the
// thread ends, and a thread that has ended (its exit handlers running)
// passes every call straight to the heap. Only the platform knows how to ask
// the heap what a block holds: until it hands over that question
// (SetBlockSizer, once, before other threads start) nothing is kept. Under
// the address sanitizer nothing is kept, so that a use after free is still
// caught.
class SmallBlockCache
{
	public:
		enum
		{
			kGranule = 16,
			kLargest = 512,
			kClassBytes = 256 * 1024
		};

	public:
		// A block of at least size bytes; null when the heap has none.
		static void* Allocate(size_t size);
		// As Allocate, but ends the process when the heap has none.
		static void* CheckedAllocate(size_t size);
		// Takes any block malloc made (null does nothing).
		static void Free(void* block);

		// The heap's answer to how many bytes a malloc'd block holds.
		typedef size_t (*BlockSizer)(void* block);
		static void SetBlockSizer(BlockSizer sizer);
};

} // namespace Kav

#endif
