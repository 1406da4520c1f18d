/*
 * Plays on the default playback device when it can and otherwise falls back to a loopback device,
 * keeping in fIsOnDevice whether the playback device is the one open. Questions about the device's
 * health go through a replaceable watch, which by default asks OpenAL itself.
 */
#include "Kav_OpenALDeviceOutput.h"

#include "Kav_MMixerDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace Kav
{

namespace
{

// OpenAL's answers: the disconnect extension (a device without it never goes
// away), and a trial open of the default device.
class OpenALDeviceWatch : public MMixerDevice
{
	public:
		virtual bool IsConnected(void* device) override
		{
			ALCdevice* alDevice = static_cast<ALCdevice*>(device);
			if (!alcIsExtensionPresent(alDevice, "ALC_EXT_disconnect")) { return true; }
			// Preset so that a query that writes nothing counts as connected.
			ALCint connected = ALC_TRUE;
			alcGetIntegerv(alDevice, ALC_CONNECTED, 1, &connected);
			return connected != ALC_FALSE;
		}

		virtual bool CanOpenDefault() override
		{
			// The trial device is closed at once, so a yes holds only for this moment and a later
			// OpenDevice can still fail.
			ALCdevice* device = alcOpenDevice(nullptr);
			if (!device) { return false; }
			alcCloseDevice(device);
			return true;
		}
};

OpenALDeviceWatch sOpenALWatch;

} // namespace

OpenALDeviceOutput::OpenALDeviceOutput() :
	fDeviceWatch(&sOpenALWatch),
	fIsOnDevice(false)
{
}

bool
OpenALDeviceOutput::Open(int frequency, bool tryDevice)
{
	fIsOnDevice = tryDevice && OpenDevice(frequency);
	return fIsOnDevice || OpenLoopback(frequency);
}

void
OpenALDeviceOutput::Close()
{
	OpenALMixerOutput::Close();
	fIsOnDevice = false;
}

void
OpenALDeviceOutput::Pause()
{
	// A loopback device has no playback to pause; the call is meant for playback devices.
	if (fIsOnDevice) { alcDevicePauseSOFT(static_cast<ALCdevice*>(GetDevice())); }
}

void
OpenALDeviceOutput::Resume()
{
	if (fIsOnDevice) { alcDeviceResumeSOFT(static_cast<ALCdevice*>(GetDevice())); }
}

bool
OpenALDeviceOutput::IsConnected()
{
	return !GetDevice() || fDeviceWatch->IsConnected(GetDevice());
}

bool
OpenALDeviceOutput::CanOpenDevice()
{
	return fDeviceWatch->CanOpenDefault();
}

void
OpenALDeviceOutput::SetDeviceWatch(MMixerDevice* watch)
{
	// Kept non-null, so IsConnected and CanOpenDevice can call it unchecked.
	fDeviceWatch = watch ? watch : &sOpenALWatch;
}

} // namespace Kav
