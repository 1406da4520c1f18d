/*
 * Creates and destroys a device's axes and ends its Lua view with it. Axes are made and freed
 * through a pair of virtual methods, so an override of one must suit the other.
 */
#include "Kav_PlatformInputDevice.h"

namespace Kav
{

PlatformInputDevice::PlatformInputDevice(const InputDeviceDescriptor& descriptor) :
	fDescriptor(descriptor),
	fAxes(descriptor.GetAllocator()),
	fLuaState(nullptr),
	fLuaRef(kNoRef)
{
}

PlatformInputDevice::~PlatformInputDevice()
{
	// Inside this destructor the virtual DestroyAxis no longer reaches a subclass's override.
	RemoveAllAxes();

	// Lua may outlive the device: its userdata then points at nothing.
	ReleaseLuaView();
}

PlatformInputAxis*
PlatformInputDevice::CreateAxisUsing(const InputAxisDescriptor& descriptor, int axisNumber)
{
	return new PlatformInputAxis(descriptor);
}

void
PlatformInputDevice::DestroyAxis(PlatformInputAxis* axis)
{
	delete axis;
}

PlatformInputAxis*
PlatformInputDevice::AddAxis()
{
	// Numbers start at 1: with two axes present, the next is 3.
	int number = fAxes.GetCount() + 1;
	PlatformInputAxis* axis = CreateAxisUsing(InputAxisDescriptor(fDescriptor, number), number);
	fAxes.Add(axis);
	return axis;
}

void
PlatformInputDevice::RemoveAllAxes()
{
	for (int i = fAxes.GetCount() - 1; i >= 0; i--)
	{
		DestroyAxis(fAxes.GetByIndex(i));
	}
	fAxes.Clear();
}

} // namespace Kav
