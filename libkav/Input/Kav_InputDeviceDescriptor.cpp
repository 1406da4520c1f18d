/*
 * Identifies a device by type and number, as a packed integer for lookups and as a text built on
 * first request and cached in the object.
 */
#include "Kav_InputDeviceDescriptor.h"

#include <stdio.h>

namespace Kav
{

InputDeviceDescriptor::InputDeviceDescriptor(Kav_Allocator* allocator, const InputDeviceType& type, int number) :
	fAllocator(allocator),
	fType(type),
	fNumber(number),
	fText()
{
}

InputDeviceDescriptor::InputDeviceDescriptor(const InputDeviceDescriptor& other) :
	fAllocator(other.fAllocator),
	fType(other.fType),
	fNumber(other.fNumber),
	fText()
{
}

InputDeviceDescriptor&
InputDeviceDescriptor::operator=(const InputDeviceDescriptor& other)
{
	if (this != &other)
	{
		fAllocator = other.fAllocator;
		fType = other.fType;
		fNumber = other.fNumber;
		// An empty text makes GetInvariantName format again; otherwise the old name would outlive
		// the new type and number.
		fText[0] = '\0';
	}
	return *this;
}

int64_t
InputDeviceDescriptor::GetPackedId() const
{
	// The uint32_t casts keep a negative value from spilling into the other half. Type 8 with
	// number 2 gives 0x200000008.
	return (int64_t)(((uint64_t)(uint32_t)fNumber << 32) | (uint32_t)fType.GetIntegerId());
}

const char*
InputDeviceDescriptor::GetInvariantName() const
{
	if (!fAllocator) { return nullptr; }
	if (!fText[0]) { snprintf(fText, sizeof(fText), "%s %d", fType.GetDisplayName(), fNumber); }
	return fText;
}

bool
InputDeviceDescriptor::operator==(const InputDeviceDescriptor& other) const
{
	return fType == other.fType && fNumber == other.fNumber;
}

} // namespace Kav
