/*
 * Turns a layout into a size and a running offset for each attribute, and makes their sum the
 * element's unit count: sizes 3, 2, 4 give offsets 0, 3, 5 and 9 units.
 */
#include "Kav_LayoutArray.h"

namespace Kav
{

LayoutArray::LayoutArray(Kav_Allocator* allocator, int kind, const uint8_t* layout, int layoutLength) :
	TypedArray(allocator, kind),
	fAttributeSizes(allocator),
	fAttributeOffsets(allocator)
{
	uint8_t total = 0;
	for (int i = 0; i < layoutLength; i++)
	{
		fAttributeSizes.Append(layout[i]);
		fAttributeOffsets.Append(total);
		// The sum is kept in one byte, so a layout may total at most 255 units.
		total = static_cast<uint8_t>(total + layout[i]);
	}
	SetElementUnits(total);
}

void
LayoutArray::Empty()
{
	fLength = 0;
	fAttributeSizes.Empty();
	fAttributeOffsets.Empty();
}

} // namespace Kav
