/*
 * Manages the raw block, length and capacity behind the typed array. Elements are known only by
 * their size and are moved as bytes.
 */
#include "Kav_ArrayStorage.h"

#include <stdlib.h>
#include <string.h>

namespace Kav
{

ArrayStorage::ArrayStorage(Kav_Allocator* allocator) :
	fStorage(NULL),
	fLength(0),
	fCapacity(0),
	fAllocator(allocator)
{
}

ArrayStorage::~ArrayStorage()
{
	free(fStorage);
}

// Doubles up to 64 elements, then adds 64 at a time: 8, 16, 32, 64, 128, 192...
int
ArrayStorage::GrownCapacity(int capacity, int minimumLength)
{
	// An empty array starts at 4 + 4 = 8; a need for 100 gives 100 + 64 = 164.
	int k = capacity > minimumLength ? capacity : minimumLength;
	if (k <= 4)
	{
		k = 4;
	}
	return k + (k < 64 ? k : 64);
}

void
ArrayStorage::Preallocate(int count, size_t elementSize)
{
	free(fStorage);
	fStorage = count > 0 ? Kav_CheckedMalloc(count * elementSize) : NULL;
	fLength = 0;
	fCapacity = count > 0 ? count : 0;
}

size_t
ArrayStorage::PreallocateLike(const ArrayStorage& other, size_t elementSize)
{
	size_t bytes = other.fLength * elementSize;
	void* block = malloc(bytes ? bytes : 1);
	if (!block)
	{
		return 0;
	}
	// Freed only once the new block exists, so a failed malloc leaves the array as it was. The new
	// block holds no elements yet although fLength is set: the caller has to copy in the returned
	// number of bytes.
	free(fStorage);
	fStorage = block;
	fLength = other.fLength;
	fCapacity = other.fLength;
	return bytes;
}

void*
ArrayStorage::Expand(size_t elementSize, int minimumLength)
{
	void* old = fStorage;
	fCapacity = GrownCapacity(fCapacity, minimumLength);
	fStorage = Kav_CheckedMalloc(fCapacity * elementSize);
	return old;
}

void
ArrayStorage::Shift(int index, int shift, size_t elementSize)
{
	char* base = static_cast<char*>(fStorage);
	// The two ranges may overlap, hence memmove. A positive shift needs spare capacity beforehand,
	// and fLength is left for the caller to change.
	memmove(base + (index + shift) * elementSize, base + index * elementSize, (fLength - index) * elementSize);
}

// New elements are always zero, also when the capacity already sufficed, so
// no caller ever reads stale bytes left by an earlier, longer use.
bool
ArrayStorage::PadToSize(size_t elementSize, int length)
{
	bool grew = false;
	if (fCapacity < length)
	{
		// Sized from the wanted length alone, not from the old capacity.
		int capacity = GrownCapacity(0, length);
		void* block = Kav_CheckedMalloc(capacity * elementSize);
		if (fStorage)
		{
			memcpy(block, fStorage, fLength * elementSize);
			free(fStorage);
		}
		fStorage = block;
		fCapacity = capacity;
		grew = true;
	}
	if (fLength < length)
	{
		memset(static_cast<char*>(fStorage) + fLength * elementSize, 0, (length - fLength) * elementSize);
		fLength = length;
	}
	return grew;
}

} // namespace Kav
