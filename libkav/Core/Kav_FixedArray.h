/*
 * Holds one block of numbers that Allocate replaces as a whole, without keeping old values. The
 * block comes from malloc, not from the allocator passed in, and is freed by the destructor.
 */
#ifndef Kav_FixedArray_H
#define Kav_FixedArray_H

#include "Kav_Allocator.h"

#include <stdint.h>
#include <stdlib.h>

namespace Kav
{

// Fixed-length array of numbers, allocated once and filled with one value.
template <typename T>
class FixedArray
{
	public:
		FixedArray(Kav_Allocator* allocator) :
			fCount(0), fValues(NULL), fAllocator(allocator) {}
		~FixedArray() { free(fValues); }

		FixedArray(const FixedArray&) = delete;
		FixedArray& operator=(const FixedArray&) = delete;

	public:
		// Null (count unchanged) when the block cannot be allocated.
		T* Allocate(uint32_t count, int value)
		{
			// A count of 0 still asks for one byte, so that null can only mean failure.
			T* values = static_cast<T*>(malloc(count ? count * sizeof(T) : 1));
			if (!values)
			{
				return NULL;
			}
			for (uint32_t i = 0; i < count; i++)
			{
				values[i] = static_cast<T>(value);
			}
			// The old block goes only once the new one is ready, so a failure leaves the array
			// intact. Pointers from ValueAt dangle after this.
			free(fValues);
			fValues = values;
			fCount = count;
			return values;
		}

		uint32_t Count() const { return fCount; }
		// Does no range check; test the index with IsValidIndex first.
		T* ValueAt(uint32_t index) { return fValues + index; }
		const T* ValueAt(uint32_t index) const { return fValues + index; }
		// The cast turns a negative index into a huge one, so one comparison covers both ends.
		bool IsValidIndex(int index) const { return static_cast<uint32_t>(index) < fCount; }

	private:
		uint32_t fCount;
		T* fValues;
		Kav_Allocator* fAllocator;
};

typedef FixedArray<int32_t> FixedIntArray;
typedef FixedArray<int16_t> FixedShortArray;

} // namespace Kav

#endif
