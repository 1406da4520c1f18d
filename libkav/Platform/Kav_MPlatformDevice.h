#ifndef Kav_MPlatformDevice_H
#define Kav_MPlatformDevice_H

namespace Kav
{

class PlatformInputDeviceManager;

// What the engine asks of the device it runs on: names and identifiers,
// event sources (sensors, keys, touches), haptics and orientation.
class MPlatformDevice
{
	public:
		// Event sources; the numbers are those of the system library's table.
		enum EventType
		{
			kOrientationEvent = 0,
			kAccelerometerEvent = 1,
			kGyroscopeEvent = 2,
			kLocationEvent = 3,
			kHeadingEvent = 4,
			kMultitouchEvent = 5,
			kCollisionEvent = 6,
			kPreCollisionEvent = 7,
			kPostCollisionEvent = 8,
			kParticleCollisionEvent = 9,
			kKeyEvent = 12,
			kInputDeviceStatusEvent = 13,
			kMouseEvent = 14,

			kNumTypes
		};

		// Kinds of GetUniqueIdentifier, as system.getInfo sends them.
		enum IdentifierType
		{
			kDeviceIdentifier = 0,
			kHardwareIdentifier = 1,
			kOSIdentifier = 2,
			kMacIdentifier = 3,
			kUdidIdentifier = 4,
			kAdvertisingIdentifier = 5,
			kIdentifierForVendor = 7
		};

		enum EnvironmentType
		{
			kSimulatorEnvironment = 0,
			kDeviceEnvironment = 1,
			kBrowserEnvironment = 2
		};

	public:
		virtual ~MPlatformDevice() {}

	public:
		virtual const char* GetName() const = 0;
		virtual const char* GetManufacturer() const = 0;
		virtual const char* GetModel() const = 0;
		// Null when the device has no identifier of that kind.
		virtual const char* GetUniqueIdentifier(int kind) const = 0;
		virtual EnvironmentType GetEnvironment() const = 0;
		virtual const char* GetPlatformName() const = 0;
		virtual const char* GetPlatform() const = 0;
		virtual const char* GetPlatformVersion() const = 0;
		virtual const char* GetArchitectureInfo() const = 0;

		// Every input device seen since the start, connected or not.
		virtual PlatformInputDeviceManager& GetInputDeviceManager() = 0;

		// Either text may be null.
		virtual void Vibrate(const char* hapticType, const char* hapticStyle) = 0;

		virtual void BeginNotifications(int type) = 0;
		virtual void EndNotifications(int type) = 0;
		virtual bool DoesNotify(int type) const = 0;
		virtual bool HasEventSource(int type) const = 0;

		virtual void SetAccelerometerInterval(unsigned int frequencyHz) = 0;
		virtual void SetGyroscopeInterval(unsigned int frequencyHz) = 0;

		// True when the device handled the kind itself.
		virtual bool Activate(int kind) = 0;
		virtual bool Deactivate(int kind) = 0;

		virtual void SetLocationAccuracy(double meters) = 0;
		virtual void SetLocationThreshold(double meters) = 0;

		// A device orientation code: 0 unknown, 1 portrait, 2 landscape right,
		// 3 portrait upside down, 4 landscape left, 5 face up, 6 face down.
		virtual int GetOrientation() const = 0;
};

} // namespace Kav

#endif
