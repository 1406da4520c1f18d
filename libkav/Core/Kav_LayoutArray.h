#ifndef Kav_LayoutArray_H
#define Kav_LayoutArray_H

#include "Kav_Array.h"
#include "Kav_TypedArray.h"

namespace Kav
{

// A TypedArray whose element is described by a layout: each layout byte is
// the unit count of one attribute.
class LayoutArray : public TypedArray
{
	public:
		LayoutArray(Kav_Allocator* allocator, int kind, const uint8_t* layout, int layoutLength);

	public:
		int GetAttributeCount() const { return fAttributeSizes.Length(); }
		const Array<uint8_t>& GetAttributeSizes() const { return fAttributeSizes; }
		const Array<uint8_t>& GetAttributeOffsets() const { return fAttributeOffsets; }

		void Empty();

	private:
		Array<uint8_t> fAttributeSizes;
		Array<uint8_t> fAttributeOffsets;
};

} // namespace Kav

#endif
