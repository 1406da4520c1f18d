/*
 * Stores elements as raw bytes in the inherited storage, addressing each by its index times the
 * element size. SetElementUnits has to fix that size before elements are written. Writes first pad
 * the storage to the length they need and then copy the bytes in.
 */
#include "Kav_TypedArray.h"

#include <string.h>

namespace Kav
{

TypedArray::TypedArray(Kav_Allocator* allocator, int kind) :
	ArrayStorage(allocator),
	fElementSize(0),
	fKind(kind)
{
}

size_t
TypedArray::UnitSizeForKind(int kind)
{
	switch (kind)
	{
		case 0:
			return 1;
		case 1:
		case 2:
			return 4;
		default:
			return 0;
	}
}

void
TypedArray::SetElementUnits(int units)
{
	if (fElementSize == 0 && units > 0)
	{
		// Kind 1 with 3 units gives 12 bytes, so element 2 starts at byte 24. An unknown kind
		// gives 0, which leaves the size open for a later call.
		fElementSize = units * UnitSizeForKind(fKind);
	}
}

bool
TypedArray::PadToSize(int length)
{
	return ArrayStorage::PadToSize(fElementSize, length);
}

void
TypedArray::SetLength(int length)
{
	// Clamped to the capacity: this call does not grow the storage.
	fLength = length < fCapacity ? length : fCapacity;
}

void
TypedArray::SetElements(int index, const void* source, int count)
{
	PadToSize(index + count);
	if (fStorage)
	{
		memcpy(static_cast<char*>(fStorage) + index * fElementSize, source, count * fElementSize);
	}
}

void
TypedArray::AppendElements(const void* source, int count)
{
	SetElements(fLength, source, count);
}

void
TypedArray::AppendCopyOfLast()
{
	if (fLength <= 0)
	{
		return;
	}
	int last = fLength - 1;
	PadToSize(fLength + 1);
	// The base is read only after padding, since growing may move the storage.
	char* base = static_cast<char*>(fStorage);
	memcpy(base + (last + 1) * fElementSize, base + last * fElementSize, fElementSize);
}

} // namespace Kav
