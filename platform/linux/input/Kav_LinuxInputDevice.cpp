/*
 * Wraps one opened SDL game controller as an engine input device. Connect takes over a controller
 * handle and reads its name, serial and GUID; Disconnect closes the handle but leaves those texts
 * and the player index readable. Outside Connect, the SDL calls on the handle are skipped while it
 * is null.
 */
#include "Kav_LinuxInputDevice.h"

namespace Kav
{

namespace
{

// A trigger pulled past this far counts as a pressed button; it is released
// below the lower mark, so that a trigger held near one point does not chatter.
const float kTriggerPressed = 0.5f;
const float kTriggerReleased = 0.4f;

} // namespace

LinuxInputDevice::LinuxInputDevice(const InputDeviceDescriptor& descriptor) :
	PlatformInputDevice(descriptor),
	fLastGyroscopeTime(-1.0),
	fConnectionState(InputDeviceConnectionState::kConnected),
	fController(nullptr),
	fPlayerIndex(-1),
	fTriggerPressed()
{
}

LinuxInputDevice::~LinuxInputDevice()
{
	Disconnect();
}

const char*
LinuxInputDevice::GetPermanentStringId() const
{
	return fSerial.empty() ? nullptr : fSerial.c_str();
}

bool
LinuxInputDevice::CanVibrate() const
{
	return fController && SDL_GameControllerHasRumble(fController);
}

void
LinuxInputDevice::Vibrate()
{
	Rumble(kRumbleStrength, kRumbleStrength, kRumbleMilliseconds);
}

void
LinuxInputDevice::Rumble(Uint16 low, Uint16 high, Uint32 milliseconds)
{
	if (CanVibrate()) { SDL_GameControllerRumble(fController, low, high, milliseconds); }
}

void
LinuxInputDevice::Connect(SDL_GameController* controller)
{
	// Closes the handle held so far, which this device owns. It also marks the device
	// disconnected, so the connected state has to be set after it.
	Disconnect();
	fController = controller;
	fConnectionState = InputDeviceConnectionState::kConnected;
	fTriggerPressed[0] = fTriggerPressed[1] = false;
	fMotionFilter.Reset();
	fLastGyroscopeTime = -1.0;

	const char* name = SDL_GameControllerName(controller);
	fProductName = name && *name ? name : "Game Controller";
	const char* serial = SDL_GameControllerGetSerial(controller);
	fSerial = serial ? serial : "";

	char guid[64] = { 0 };
	SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid, sizeof(guid));
	fGUID = guid;
}

void
LinuxInputDevice::Disconnect()
{
	fConnectionState = InputDeviceConnectionState::kDisconnected;
	if (!fController) { return; }
	SDL_GameControllerClose(fController);
	fController = nullptr;
}

SDL_JoystickID
LinuxInputDevice::GetInstanceId() const
{
	return fController ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(fController)) : -1;
}

void
LinuxInputDevice::SetPlayerIndex(int index)
{
	// Kept even without a controller. Connect does not pass it on to a new handle, so SDL hears of
	// it only from a call made after Connect.
	fPlayerIndex = index;
	if (fController) { SDL_GameControllerSetPlayerIndex(fController, index); }
}

bool
LinuxInputDevice::UpdateTriggerButton(int trigger, float value, bool& isPressed)
{
	bool& pressed = fTriggerPressed[trigger ? 1 : 0];
	// From released, 0.45 changes nothing and 0.5 presses; from pressed, 0.45 still holds and 0.39
	// releases.
	bool now = pressed ? value >= kTriggerReleased : value >= kTriggerPressed;
	if (now == pressed) { return false; }
	pressed = now;
	isPressed = now;
	return true;
}

} // namespace Kav
