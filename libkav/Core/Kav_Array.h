/*
 * Puts a typed face on ArrayStorage, which owns the untyped block; this class supplies sizeof(T)
 * and the element access. Inserting may move the elements to a new block, so pointers from
 * ReadAccess or WriteAccess may not last beyond it.
 */
#ifndef Kav_Array_H
#define Kav_Array_H

#include "Kav_ArrayStorage.h"

#include <stdlib.h>
#include <string.h>

namespace Kav
{

// Growable array of plain values (numbers, pointers, small structs of
// numbers): elements are copied as raw bytes and never constructed.
template <typename T>
class Array : public ArrayStorage
{
	public:
		typedef Array<T> Self;

	public:
		Array(Kav_Allocator* allocator) :
			ArrayStorage(allocator) {}
		virtual ~Array() { Self::Empty(); }

	public:
		virtual void Empty() { fLength = 0; }

		int Length() const { return fLength; }

		T* ReadAccess() { return static_cast<T*>(fStorage); }
		const T* ReadAccess() const { return static_cast<const T*>(fStorage); }
		T* WriteAccess() { return static_cast<T*>(fStorage); }

		T& operator[](int index) { return WriteAccess()[index]; }
		const T& operator[](int index) const { return ReadAccess()[index]; }

		void Append(const T& item) { Insert(fLength, item); }

		void Insert(int index, const T& item)
		{
			if (index < 0 || index > fLength)
			{
				// An index out of range appends.
				index = fLength;
			}
			if (fLength == fCapacity)
			{
				Grow();
			}
			if (index < fLength)
			{
				Shift(index, 1, sizeof(T));
			}
			WriteAccess()[index] = item;
			++fLength;
		}

		void Remove(int index, int count)
		{
			if (fLength <= 0)
			{
				return;
			}
			if (count > fLength - index)
			{
				// Clamped to the tail: with 5 elements, removing 4 from index 3 removes 2, moves
				// nothing and leaves 3.
				count = fLength - index;
			}
			if (index + count < fLength)
			{
				Shift(index + count, -count, sizeof(T));
			}
			fLength -= count;
		}

		void Preallocate(int count) { ArrayStorage::Preallocate(count, sizeof(T)); }
		bool PadToSize(int length) { return ArrayStorage::PadToSize(sizeof(T), length); }

	private:
		void Grow()
		{
			// Expand swaps in a larger block but copies nothing; it returns the old one, null the
			// first time, to be copied and freed here.
			void* old = Expand(sizeof(T), 0);
			if (old)
			{
				memcpy(fStorage, old, fLength * sizeof(T));
				free(old);
			}
		}
};

} // namespace Kav

#endif
