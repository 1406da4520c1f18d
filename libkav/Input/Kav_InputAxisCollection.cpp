/*
 * Finds and removes axes by number through the base class's FindFirst and RemoveAll; Remove
 * returns false when no axis has the number.
 */
#include "Kav_InputAxisCollection.h"

namespace Kav
{

PlatformInputAxis*
InputAxisCollection::GetBy(int axisNumber) const
{
	return FindFirst([axisNumber](const PlatformInputAxis& axis)
		{ return axis.GetDescriptor().GetAxisNumber() == axisNumber; });
}

bool
InputAxisCollection::Remove(int axisNumber)
{
	return RemoveAll([axisNumber](const PlatformInputAxis& axis)
		{ return axis.GetDescriptor().GetAxisNumber() == axisNumber; });
}

} // namespace Kav
