#ifndef Kav_LinuxDevice_H
#define Kav_LinuxDevice_H

#include "Kav_LinuxInputDeviceManager.h"
#include "Kav_LinuxScreenLayout.h"
#include "Kav_LinuxSensorManager.h"
#include "Kav_MPlatformDevice.h"

#include <stdint.h>
#include <string>

namespace Kav
{

// The machine the runtime runs on: keys (and, with a window, the mouse and
// game controllers) are its event sources; motion comes from SDL's sensors
// where the machine has them, motion and location from the host's feed.
class LinuxDevice : public MPlatformDevice
{
	public:
		// appId keeps the device identifier different for every app.
		LinuxDevice(Kav_Allocator* allocator, const char* appId, bool isWindowed, int orientation);

	public:
		virtual const char* GetName() const override;
		virtual const char* GetManufacturer() const override;
		virtual const char* GetModel() const override;
		virtual const char* GetUniqueIdentifier(int kind) const override;
		virtual EnvironmentType GetEnvironment() const override { return kDeviceEnvironment; }
		virtual const char* GetPlatformName() const override { return "Linux"; }
		virtual const char* GetPlatform() const override { return "linux"; }
		virtual const char* GetPlatformVersion() const override;
		virtual const char* GetArchitectureInfo() const override;
		virtual PlatformInputDeviceManager& GetInputDeviceManager() override { return fInputDevices; }

		virtual void Vibrate(const char* hapticType, const char* hapticStyle) override;

		virtual void BeginNotifications(int type) override;
		virtual void EndNotifications(int type) override;
		virtual bool DoesNotify(int type) const override;
		virtual bool HasEventSource(int type) const override;

		virtual void SetAccelerometerInterval(unsigned int frequencyHz) override;
		virtual void SetGyroscopeInterval(unsigned int frequencyHz) override;

		virtual bool Activate(int kind) override { return false; }
		virtual bool Deactivate(int kind) override { return false; }

		virtual void SetLocationAccuracy(double meters) override { fSensors.SetLocationAccuracy(meters); }
		virtual void SetLocationThreshold(double meters) override { fSensors.SetLocationThreshold(meters); }

		virtual int GetOrientation() const override { return fScreenLayout.GetDeviceOrientation(); }

	public:
		LinuxInputDeviceManager& GetControllers() { return fInputDevices; }
		LinuxSensorManager& GetSensors() { return fSensors; }
		// The device's orientation and the screen's size as they change.
		LinuxScreenLayout& GetScreenLayout() { return fScreenLayout; }
		// Game controllers are followed: inputDeviceStatus is a source.
		void SetFollowsControllers(bool follows) { fFollowsControllers = follows; }
		// A location failure: code 0 is ignored; access denied (1) first
		// switches location and heading off; then a location error event.
		void ReportLocationError(Runtime& runtime, int code, const char* message);

	private:
		std::string fAppId;
		std::string fName;
		std::string fManufacturer;
		std::string fModel;
		std::string fVersion;
		std::string fArchitecture;
		mutable std::string fIdentifier;
		uint32_t fActiveSources;
		bool fIsWindowed;
		bool fFollowsControllers;
		LinuxScreenLayout fScreenLayout;
		LinuxInputDeviceManager fInputDevices;
		LinuxSensorManager fSensors;
};

} // namespace Kav

#endif
