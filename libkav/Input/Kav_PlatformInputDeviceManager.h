#ifndef Kav_PlatformInputDeviceManager_H
#define Kav_PlatformInputDeviceManager_H

#include "Kav_InputDeviceCollection.h"

namespace Kav
{

// Keeps every input device the platform has seen, numbered per type
// ("Gamepad 1", "Keyboard 1", "Gamepad 2"). Devices are never removed:
// a device that goes away is disconnected, not forgotten.
class PlatformInputDeviceManager
{
	public:
		PlatformInputDeviceManager(Kav_Allocator* allocator);
		virtual ~PlatformInputDeviceManager();

		PlatformInputDeviceManager(const PlatformInputDeviceManager&) = delete;
		PlatformInputDeviceManager& operator=(const PlatformInputDeviceManager&) = delete;

	public:
		// Makes the next device of that type; null when the platform makes none.
		PlatformInputDevice* Add(const InputDeviceType& type);
		ReadOnlyInputDeviceCollection GetDevices() const { return ReadOnlyInputDeviceCollection(&fDevices); }
		Kav_Allocator* GetAllocator() const { return fDevices.GetAllocator(); }

	protected:
		virtual PlatformInputDevice* CreateUsing(const InputDeviceDescriptor& descriptor);
		virtual void DestroyUsing(PlatformInputDevice* device);
		// Subclasses that override DestroyUsing call this from their own
		// destructor; the base's destructor can only reach its own.
		void DestroyAll();

	private:
		InputDeviceCollection fDevices;
};

} // namespace Kav

#endif
