#ifndef Kav_BlockPool_H
#define Kav_BlockPool_H

#include <stddef.h>

namespace Kav
{

// Fixed-size block allocator over 4096-byte pages; a block finds its page by
// its address, so pages are page-aligned.
class BlockPool
{
	public:
		enum
		{
			kPageSize = 4096,
			kHeaderSize = 48,
			kMaxBlockSize = kPageSize - kHeaderSize,
		};

	public:
		// A block size of 0 or above kMaxBlockSize is refused: the pool then
		// has no page and Allocate gives null.
		BlockPool(size_t blockSize);
		~BlockPool();

		BlockPool(const BlockPool&) = delete;
		BlockPool& operator=(const BlockPool&) = delete;

	public:
		void* Allocate();
		void Free(void* block);

		size_t GetBlockSize() const { return fBlockSize; }
		bool IsValid() const { return IsValidBlockSize(fBlockSize); }
		static bool IsValidBlockSize(size_t blockSize);

	private:
		struct Page;
		Page* NewPage() const;
		static void* TakeBlock(Page* page);

	private:
		Page* fFirstPage;
		size_t fBlockSize;
};

} // namespace Kav

#endif
