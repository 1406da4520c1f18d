#ifndef Kav_TypedArray_H
#define Kav_TypedArray_H

#include "Kav_ArrayStorage.h"

namespace Kav
{

// Growable array of fixed-size elements, each made of a number of units of
// one kind (0: bytes, 1 and 2: 4-byte units).
class TypedArray : public ArrayStorage
{
	public:
		TypedArray(Kav_Allocator* allocator, int kind);

	public:
		static size_t UnitSizeForKind(int kind);

		// Only the first call with a non-zero element size takes effect.
		void SetElementUnits(int units);

		bool PadToSize(int length);
		void SetLength(int length);

		void SetElements(int index, const void* source, int count);
		void SetElement(int index, const void* source) { SetElements(index, source, 1); }
		void AppendElements(const void* source, int count);
		void AppendElement(const void* source) { AppendElements(source, 1); }
		void AppendCopyOfLast();

		size_t GetElementSize() const { return fElementSize; }
		int GetKind() const { return fKind; }
		const void* GetData() const { return fStorage; }
		void* GetData() { return fStorage; }

	protected:
		size_t fElementSize;
		int32_t fKind;
};

} // namespace Kav

#endif
