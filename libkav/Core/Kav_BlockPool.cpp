/*
 * Hands out blocks of one size from aligned pages, each of which starts with a header holding its
 * own bump pointer and free list. Allocate walks the page list, moves the page that could serve to
 * the front, and makes a new page when none can. Free needs no search: it derives the page from
 * the block's address and pushes the block on that page's list. Pages go back to the system only
 * when the pool is destroyed.
 */
#include "Kav_BlockPool.h"

#include <stdint.h>
#include <stdlib.h>

namespace Kav
{

struct BlockPool::Page
{
		// The next never-used block, or null once the rest of the page is too short for one.
		char* fBump;
		size_t fBlockSize;
		char* fEnd;
		// Head of a list threaded through the first bytes of the freed blocks themselves.
		void* fFirstFree;
		Page* fSelf;
		Page* fNext;
};

// A page's blocks hold at least the requested size (rounded up to a multiple
// of 4) and room for the free-list link a freed block stores.
static size_t
PageBlockSize(size_t blockSize)
{
	// A size of 10 becomes 12; a size of 3 becomes 4 and then 8 where pointers take 8 bytes.
	size_t size = (blockSize + 3) & ~static_cast<size_t>(3);
	return size < sizeof(void*) ? sizeof(void*) : size;
}

bool
BlockPool::IsValidBlockSize(size_t blockSize)
{
	return blockSize > 0 && PageBlockSize(blockSize) <= kMaxBlockSize;
}

BlockPool::BlockPool(size_t blockSize) :
	fFirstPage(NULL),
	fBlockSize(blockSize)
{
	// Null when the allocation fails; for a valid size Allocate then tries again.
	fFirstPage = NewPage();
}

BlockPool::~BlockPool()
{
	for (Page* page = fFirstPage; page;)
	{
		Page* next = page->fNext;
		free(page);
		page = next;
	}
}

BlockPool::Page*
BlockPool::NewPage() const
{
	if (!IsValidBlockSize(fBlockSize))
	{
		return NULL;
	}
	static_assert(sizeof(Page) <= kHeaderSize, "the page header fits before the first block");
	void* memory = NULL;
	// Aligning to the page size is what lets Free find the header by masking an address.
	if (posix_memalign(&memory, kPageSize, kPageSize) != 0)
	{
		return NULL;
	}
	Page* page = static_cast<Page*>(memory);
	page->fBlockSize = PageBlockSize(fBlockSize);
	page->fBump = static_cast<char*>(memory) + kHeaderSize;
	page->fEnd = static_cast<char*>(memory) + kPageSize;
	page->fFirstFree = NULL;
	page->fSelf = page;
	page->fNext = NULL;
	return page;
}

// From the never-used blocks first, then from the free list.
void*
BlockPool::TakeBlock(Page* page)
{
	if (page->fBump)
	{
		char* block = page->fBump;
		char* next = block + page->fBlockSize;
		// Looks one block ahead. With 2000-byte blocks the second starts at offset 2048; a third
		// would end at 6048, past 4096, so the bump pointer becomes null.
		page->fBump = next + page->fBlockSize <= page->fEnd ? next : NULL;
		return block;
	}
	void* block = page->fFirstFree;
	if (block)
	{
		page->fFirstFree = *static_cast<void**>(block);
	}
	return block;
}

void*
BlockPool::Allocate()
{
	Page* previous = NULL;
	for (Page* page = fFirstPage; page; previous = page, page = page->fNext)
	{
		void* block = TakeBlock(page);
		if (!block)
		{
			continue;
		}
		// Moving the page to the front spares the next call the walk past full pages.
		if (previous)
		{
			previous->fNext = page->fNext;
			page->fNext = fFirstPage;
			fFirstPage = page;
		}
		return block;
	}

	Page* page = NewPage();
	if (!page)
	{
		return NULL;
	}
	page->fNext = fFirstPage;
	fFirstPage = page;
	return TakeBlock(page);
}

void
BlockPool::Free(void* block)
{
	if (!block)
	{
		return;
	}
	// Clears the low 12 bits, so block has to be one that Allocate returned. Its first bytes are
	// overwritten by the link.
	Page* page = reinterpret_cast<Page*>(reinterpret_cast<uintptr_t>(block) & ~static_cast<uintptr_t>(kPageSize - 1));
	*static_cast<void**>(block) = page->fFirstFree;
	page->fFirstFree = block;
}

} // namespace Kav
