/*
 * CreateUsing builds each device as a LinuxInputDevice, and the unchecked casts in the other two
 * methods rely on that being the real type.
 */
#include "Kav_LinuxInputDeviceManager.h"

#include "Kav_LinuxInputDevice.h"

namespace Kav
{

LinuxInputDevice*
LinuxInputDeviceManager::AddController()
{
	return static_cast<LinuxInputDevice*>(Add(InputDeviceType::kGamepad));
}

LinuxInputDevice*
LinuxInputDeviceManager::GetDeviceAt(int index) const
{
	return static_cast<LinuxInputDevice*>(GetDevices().GetByIndex(index));
}

PlatformInputDevice*
LinuxInputDeviceManager::CreateUsing(const InputDeviceDescriptor& descriptor)
{
	return new LinuxInputDevice(descriptor);
}

} // namespace Kav
