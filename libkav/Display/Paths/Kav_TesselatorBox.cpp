/*
 * Keeps a box's size as half extents, so a width of 10 is stored as 5 either side.
 */
#include "Kav_TesselatorBox.h"

namespace Kav
{

TesselatorBox::TesselatorBox(float width, float height) :
	TesselatorShape(),
	fHalfWidth(width * 0.5f),
	fHalfHeight(height * 0.5f)
{
}

bool
TesselatorBox::SetSelfBounds(float width, float height)
{
	if (width >= 0.0f)
	{
		fHalfWidth = width * 0.5f;
	}
	if (height >= 0.0f)
	{
		fHalfHeight = height * 0.5f;
	}
	return true;
}

} // namespace Kav
