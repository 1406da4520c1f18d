/*
 * Creates, numbers and owns the devices. Add passes a numbered descriptor to the virtual
 * CreateUsing and keeps the result until DestroyAll hands it to DestroyUsing.
 */
#include "Kav_PlatformInputDeviceManager.h"

#include "Kav_PlatformInputDevice.h"

namespace Kav
{

PlatformInputDeviceManager::PlatformInputDeviceManager(Kav_Allocator* allocator) :
	fDevices(allocator)
{
}

PlatformInputDeviceManager::~PlatformInputDeviceManager()
{
	DestroyAll();
}

PlatformInputDevice*
PlatformInputDeviceManager::Add(const InputDeviceType& type)
{
	int count = 0;
	for (int i = 0; i < fDevices.GetCount(); i++)
	{
		if (fDevices.GetByIndex(i)->GetDescriptor().GetDeviceType() == type) { count++; }
	}

	// With two gamepads and a keyboard listed, the next gamepad gets number 3.
	PlatformInputDevice* device = CreateUsing(InputDeviceDescriptor(GetAllocator(), type, count + 1));
	fDevices.Add(device);
	return device;
}

PlatformInputDevice*
PlatformInputDeviceManager::CreateUsing(const InputDeviceDescriptor& descriptor)
{
	return new PlatformInputDevice(descriptor);
}

void
PlatformInputDeviceManager::DestroyUsing(PlatformInputDevice* device)
{
	delete device;
}

void
PlatformInputDeviceManager::DestroyAll()
{
	for (int i = fDevices.GetCount() - 1; i >= 0; i--)
	{
		DestroyUsing(fDevices.GetByIndex(i));
	}
	// Leaves nothing for the base destructor to destroy again after a subclass has called this.
	fDevices.Clear();
}

} // namespace Kav
