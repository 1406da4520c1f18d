/*
 * Describes a Linux machine to the engine: identity strings, a fixed platform name, the event
 * sources that are switched on, and an orientation. What a desktop lacks is answered by inline
 * stubs that accept a setting and ignore it, or refuse. The constructor's arguments are kept as
 * members, so the answers can depend on the app and on whether there is a window.
 */
#ifndef Kav_LinuxDevice_H
#define Kav_LinuxDevice_H

#include "Kav_MPlatformDevice.h"

#include <stdint.h>
#include <string>

namespace Kav
{

// The machine the runtime runs on. A desktop has no motion or location
// sensors; keys (and, with a window, the mouse) are its event sources.
class LinuxDevice : public MPlatformDevice
{
	public:
		// appId keeps the device identifier different for every app.
		LinuxDevice(const char* appId, bool isWindowed, int orientation);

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

		// Takes the style as strings, unlike the calls below, which name a source by number.
		virtual void Vibrate(const char* hapticType, const char* hapticStyle) override;

		virtual void BeginNotifications(int type) override;
		virtual void EndNotifications(int type) override;
		virtual bool DoesNotify(int type) const override;
		virtual bool HasEventSource(int type) const override;

		// Both intervals are dropped, as there is no sensor whose rate they could set.
		virtual void SetAccelerometerInterval(unsigned int frequencyHz) override {}
		virtual void SetGyroscopeInterval(unsigned int frequencyHz) override {}

		// False for every kind, so a caller learns that nothing was switched on or off.
		virtual bool Activate(int kind) override { return false; }
		virtual bool Deactivate(int kind) override { return false; }

		virtual void SetLocationAccuracy(double meters) override {}
		virtual void SetLocationThreshold(double meters) override {}

		virtual int GetOrientation() const override { return fOrientation; }

	private:
		std::string fAppId;
		std::string fName;
		std::string fManufacturer;
		std::string fModel;
		std::string fVersion;
		std::string fArchitecture;
		// Mutable so that a const getter can write it. The getter returns a bare pointer, which
		// needs storage that outlives the call.
		mutable std::string fIdentifier;
		uint32_t fActiveSources;
		bool fIsWindowed;
		int fOrientation;
};

} // namespace Kav

#endif
