/*
 * Identifies an axis by device and number, and formats its name only when first asked. The text is
 * just a cache: copies start without it, and equality ignores it.
 */
#include "Kav_InputAxisDescriptor.h"

#include <stdio.h>

namespace Kav
{

InputAxisDescriptor::InputAxisDescriptor(const InputDeviceDescriptor& device, int axisNumber) :
	fDevice(device),
	fAxisNumber(axisNumber),
	fText()
{
}

InputAxisDescriptor::InputAxisDescriptor(const InputAxisDescriptor& other) :
	fDevice(other.fDevice),
	fAxisNumber(other.fAxisNumber),
	fText()
{
}

InputAxisDescriptor&
InputAxisDescriptor::operator=(const InputAxisDescriptor& other)
{
	if (this != &other)
	{
		fDevice = other.fDevice;
		fAxisNumber = other.fAxisNumber;
		// The old text names the previous device and number; if kept, GetInvariantName would
		// return it for the new ones.
		fText[0] = '\0';
	}
	return *this;
}

const char*
InputAxisDescriptor::GetInvariantName() const
{
	const char* device = fDevice.GetInvariantName();
	if (!device) { return nullptr; }
	if (!fText[0]) { snprintf(fText, sizeof(fText), "%s: Axis %d", device, fAxisNumber); }
	return fText;
}

bool
InputAxisDescriptor::operator==(const InputAxisDescriptor& other) const
{
	return fDevice == other.fDevice && fAxisNumber == other.fAxisNumber;
}

} // namespace Kav
