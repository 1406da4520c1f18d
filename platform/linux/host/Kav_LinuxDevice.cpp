/*
 * Describes the machine to the runtime and keeps track of which device events the game listens to.
 * The constructor reads the identity texts once and the getters hand out pointers into them; only
 * the unique identifier is made later, at its first request. BeginNotifications and
 * EndNotifications keep a bit for each event type and pass the matching sensor on to fSensors,
 * while HasEventSource tells whether the machine can deliver a type at all, whoever listens.
 */
#include "Kav_LinuxDevice.h"

#include "Kav_Event.h"
#include "Kav_LinuxInputDevice.h"
#include "Kav_Log.h"
#include "Kav_Runtime.h"

#include <openssl/evp.h>
#include <stdio.h>
#include <string.h>
#include <sys/utsname.h>

namespace Kav
{

namespace
{

// The first line of a small system file, or the empty text.
std::string
ReadFirstLine(const char* path)
{
	FILE* file = fopen(path, "r");
	if (!file) { return std::string(); }

	char line[256] = { 0 };
	if (!fgets(line, sizeof(line), file)) { line[0] = '\0'; }
	fclose(file);

	// strcspn gives the full length when there is no line end, so the write then lands on the
	// terminator and changes nothing.
	line[strcspn(line, "\r\n")] = '\0';
	return line;
}

std::string
FirstNonEmpty(const std::string& a, const std::string& b)
{
	return a.empty() ? b : a;
}

std::string
HexDigest(const EVP_MD* type, const std::string& text)
{
	unsigned char digest[EVP_MAX_MD_SIZE];
	unsigned int length = 0;
	// A failed digest is an empty text, which GetUniqueIdentifier turns into null.
	if (!EVP_Digest(text.data(), text.size(), digest, &length, type, nullptr)) { return std::string(); }

	std::string hex;
	// Two hex digits and the terminator; "%02x" keeps the leading zero, so 0x0a adds "0a" and the
	// length stays fixed.
	char byte[3];
	for (unsigned int i = 0; i < length; i++)
	{
		snprintf(byte, sizeof(byte), "%02x", digest[i]);
		hex += byte;
	}
	return hex;
}

bool
IsKnownHapticType(const char* type)
{
	return strcmp(type, "impact") == 0 || strcmp(type, "selection") == 0 || strcmp(type, "notification") == 0;
}

} // namespace

LinuxDevice::LinuxDevice(Kav_Allocator* allocator, const char* appId, bool isWindowed, int orientation) :
	fAppId(appId ? appId : ""),
	fActiveSources(0),
	fIsWindowed(isWindowed),
	fFollowsControllers(false),
	fScreenLayout(orientation),
	fInputDevices(allocator),
	fSensors()
{
	struct utsname names;
	if (uname(&names) == 0)
	{
		fName = names.nodename;
		fVersion = names.release;
		fArchitecture = names.machine;
	}
	// The texts are read after uname because the model falls back to fArchitecture. Should uname
	// fail as well, that fallback is empty.
	fManufacturer = FirstNonEmpty(ReadFirstLine("/sys/class/dmi/id/sys_vendor"), "unknown");
	fModel = FirstNonEmpty(ReadFirstLine("/sys/class/dmi/id/product_name"), fArchitecture);
}

const char*
LinuxDevice::GetName() const
{
	return fName.c_str();
}

const char*
LinuxDevice::GetManufacturer() const
{
	return fManufacturer.c_str();
}

const char*
LinuxDevice::GetModel() const
{
	return fModel.c_str();
}

const char*
LinuxDevice::GetUniqueIdentifier(int kind) const
{
	if (kind != kDeviceIdentifier && kind != kHardwareIdentifier) { return nullptr; }

	// The machine id itself never leaves the machine: apps get a digest of it
	// salted with their own id, so two apps cannot match their users.
	if (fIdentifier.empty())
	{
		// Without a machine id the host name stands in, so the identifier then changes when the
		// host is renamed. The result is kept in fIdentifier; a failed digest leaves that empty,
		// and the next call tries again.
		std::string machine = FirstNonEmpty(ReadFirstLine("/etc/machine-id"), fName);
		fIdentifier = HexDigest(EVP_md5(), machine + ":" + fAppId);
	}
	return fIdentifier.empty() ? nullptr : fIdentifier.c_str();
}

const char*
LinuxDevice::GetPlatformVersion() const
{
	return fVersion.c_str();
}

const char*
LinuxDevice::GetArchitectureInfo() const
{
	return fArchitecture.c_str();
}

void
LinuxDevice::Vibrate(const char* hapticType, const char* hapticStyle)
{
	// An unknown type only earns a warning: the controllers are still told to vibrate, and neither
	// type nor style reaches them.
	if (hapticType && !IsKnownHapticType(hapticType))
	{
		Kav_Log("WARNING: invalid hapticType");
	}

	// The machine itself cannot vibrate; the game controllers that can rumble.
	for (int i = 0; i < fInputDevices.GetCount(); i++)
	{
		fInputDevices.GetDeviceAt(i)->Vibrate();
	}
}

namespace
{

// The sensor key behind an event type, -1 for the others.
int
SensorKeyForType(int type)
{
	// Begin, End and HasEventSource all go through this mapping, so a type is observed and queried
	// under the same key.
	switch (type)
	{
		case MPlatformDevice::kOrientationEvent: return LinuxSensorManager::kOrientation;
		case MPlatformDevice::kAccelerometerEvent: return LinuxSensorManager::kAccelerometer;
		case MPlatformDevice::kGyroscopeEvent: return LinuxSensorManager::kGyroscope;
		case MPlatformDevice::kLocationEvent: return LinuxSensorManager::kLocation;
		case MPlatformDevice::kHeadingEvent: return LinuxSensorManager::kHeading;
		default: return -1;
	}
}

} // namespace

void
LinuxDevice::BeginNotifications(int type)
{
	// The range test comes before the shift, since shifting by a negative or too large count is
	// undefined. Type 3, for example, would set bit 8. A repeated call leaves the bit as it is but
	// still reaches AddObserver.
	if (type < 0 || type >= kNumTypes) { return; }
	fActiveSources |= 1u << type;
	fSensors.AddObserver(this, SensorKeyForType(type));
}

void
LinuxDevice::EndNotifications(int type)
{
	if (type < 0 || type >= kNumTypes) { return; }
	fActiveSources &= ~(1u << type);
	fSensors.RemoveObserver(this, SensorKeyForType(type));
}

void
LinuxDevice::SetAccelerometerInterval(unsigned int frequencyHz)
{
	fSensors.SetAccelerometerFrequency(frequencyHz);
}

void
LinuxDevice::SetGyroscopeInterval(unsigned int frequencyHz)
{
	// Unlike the accelerometer's, this rate is passed on only when a gyroscope is available.
	if (HasEventSource(kGyroscopeEvent)) { fSensors.SetGyroscopeFrequency(frequencyHz); }
}

void
LinuxDevice::ReportLocationError(Runtime& runtime, int code, const char* message)
{
	// Must be tested before the notifications are ended below, or a denial would find no observer
	// and the game would never hear of it.
	if (code == 0 || !fSensors.HasObservers(LinuxSensorManager::kLocation)) { return; }

	// Access denied: the game gets nothing more until it asks again.
	if (code == 1)
	{
		EndNotifications(kLocationEvent);
		EndNotifications(kHeadingEvent);
	}
	// Sent after the switching off, so a game that starts location again while handling the event
	// is not switched off right afterwards.
	LocationEvent event(message, code);
	runtime.DispatchEvent(event);
}

bool
LinuxDevice::DoesNotify(int type) const
{
	return type >= 0 && type < kNumTypes && (fActiveSources & (1u << type)) != 0;
}

bool
LinuxDevice::HasEventSource(int type) const
{
	switch (type)
	{
		case kKeyEvent:
			return true;
		case kInputDeviceStatusEvent:
			return fFollowsControllers;
		case kMouseEvent:
			return fIsWindowed;
		case kAccelerometerEvent:
		case kGyroscopeEvent:
		case kLocationEvent:
		case kHeadingEvent:
			// Asked anew at each call, so the answer follows what fSensors has at the moment.
			return fSensors.IsAvailable(SensorKeyForType(type));
		default:
			return false;
	}
}

} // namespace Kav
