#ifndef Kav_LinuxInputDeviceManager_H
#define Kav_LinuxInputDeviceManager_H

#include "Kav_PlatformInputDeviceManager.h"

namespace Kav
{

class LinuxInputDevice;

// The device manager of the Linux platform: its devices are game controllers.
class LinuxInputDeviceManager : public PlatformInputDeviceManager
{
	public:
		LinuxInputDeviceManager(Kav_Allocator* allocator) :
			PlatformInputDeviceManager(allocator) {}
		virtual ~LinuxInputDeviceManager() { DestroyAll(); }

	public:
		LinuxInputDevice* AddController();
		LinuxInputDevice* GetDeviceAt(int index) const;
		int GetCount() const { return GetDevices().GetCount(); }

	protected:
		virtual PlatformInputDevice* CreateUsing(const InputDeviceDescriptor& descriptor) override;
};

} // namespace Kav

#endif
