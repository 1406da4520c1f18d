#ifndef Kav_ArrayStorage_H
#define Kav_ArrayStorage_H

#include "Kav_Allocator.h"

#include <stdint.h>

namespace Kav
{

// Untyped growable block of fixed-size elements. The element size is passed
// in by the typed layer; elements are moved as raw bytes.
class ArrayStorage
{
	public:
		ArrayStorage(Kav_Allocator* allocator);
		~ArrayStorage();

		ArrayStorage(const ArrayStorage&) = delete;
		ArrayStorage& operator=(const ArrayStorage&) = delete;

	public:
		void Preallocate(int count, size_t elementSize);
		size_t PreallocateLike(const ArrayStorage& other, size_t elementSize);

		// Installs a larger block and returns the old one: the caller copies
		// Length() elements over and frees it.
		void* Expand(size_t elementSize, int minimumLength);
		void Shift(int index, int shift, size_t elementSize);

		// Makes the array at least length elements long; the elements it adds
		// are zero. True when a new block was needed.
		bool PadToSize(size_t elementSize, int length);

		int Length() const { return fLength; }
		int Capacity() const { return fCapacity; }
		Kav_Allocator* Allocator() const { return fAllocator; }

		static int GrownCapacity(int capacity, int minimumLength);

	protected:
		void* fStorage;
		int32_t fLength;
		int32_t fCapacity;
		Kav_Allocator* fAllocator;
};

} // namespace Kav

#endif
