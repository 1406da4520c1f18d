/*
 * Turns SDL's game controller events into the engine's key, axis, motion and device status events,
 * and lets a caller play a controller by hand. Start opens the pads already present, HandleEvent
 * sorts later events, and Connect and Disconnect tie an SDL instance to an entry of the device's
 * controller list, where entries outlive their pad so that it can come back. Virtual controllers
 * are plain SDL joysticks: what is set on them returns through SDL's event queue like a real pad's
 * input. Connected pads are looked up by instance id, because SDL's device indexes shift as pads
 * come and go.
 */
#include "Kav_LinuxControllerInput.h"

#include "Kav_Event.h"
#include "Kav_InputAxisType.h"
#include "Kav_LinuxDevice.h"
#include "Kav_LinuxInputDevice.h"
#include "Kav_Runtime.h"

#include <string.h>

namespace Kav
{

namespace
{

// Ties an SDL button number to the name and the code that a KeyEvent carries for it.
struct ButtonName
{
		int button;
		const char* name;
		int code;
};

// The triggers act as buttons too; they have no SDL button of their own.
const int kLeftTriggerButton = SDL_CONTROLLER_BUTTON_MAX;
// Both numbers lie past SDL's last button, so no real button can be taken for a trigger.
const int kRightTriggerButton = SDL_CONTROLLER_BUTTON_MAX + 1;

// Read both ways: by number when a button is dispatched, by name in ButtonForName. A button SDL
// knows but this table lacks, such as a stick click, reaches the game as nothing.
const ButtonName kButtons[] = {
	{ SDL_CONTROLLER_BUTTON_START, "menu", 1 },
	{ SDL_CONTROLLER_BUTTON_A, "buttonA", 2 },
	{ SDL_CONTROLLER_BUTTON_B, "buttonB", 3 },
	{ SDL_CONTROLLER_BUTTON_X, "buttonX", 4 },
	{ SDL_CONTROLLER_BUTTON_Y, "buttonY", 5 },
	{ SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "leftShoulderButton1", 6 },
	{ kLeftTriggerButton, "leftShoulderButton2", 7 },
	{ SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "rightShoulderButton1", 8 },
	{ kRightTriggerButton, "rightShoulderButton2", 9 },
	{ SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left", 10 },
	{ SDL_CONTROLLER_BUTTON_DPAD_UP, "up", 11 },
	{ SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right", 12 },
	{ SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down", 13 },
};

// Axis numbers 1 to 6 are SDL's axes in SDL's own order.
const InputAxisType kAxisTypes[SDL_CONTROLLER_AXIS_MAX] = {
	InputAxisType::kLeftX,
	InputAxisType::kLeftY,
	InputAxisType::kRightX,
	InputAxisType::kRightY,
	InputAxisType::kLeftTrigger,
	InputAxisType::kRightTrigger,
};

const ButtonName*
FindButton(int button)
{
	for (const ButtonName& entry : kButtons)
	{
		if (entry.button == button) { return &entry; }
	}
	return nullptr;
}

bool
IsTrigger(int axis)
{
	return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// SDL's axis values as the engine's raw values: -1..1, up negative; 0..1
// for triggers.
float
RawValue(int value)
{
	// SDL's range is lopsided: 32767 gives exactly 1, but -32768 gives about -1.00003, which the
	// next line cuts to -1.
	float raw = value / 32767.0f;
	return raw < -1.0f ? -1.0f : raw > 1.0f ? 1.0f
											: raw;
}

std::string
GUIDAt(int deviceIndex)
{
	char guid[64] = { 0 };
	// A GUID's text is 32 hex digits and a terminator, so the buffer never shortens it.
	SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof(guid));
	return guid;
}

// Virtual controllers take rumbles and do nothing with them, so that games
// see a pad that can vibrate.
int SDLCALL
IgnoreRumble(void* userdata, Uint16 low, Uint16 high)
{
	// Zero is success to SDL, so a rumble on a virtual pad is reported as done.
	return 0;
}

// The index holds only until the device list changes, so it is looked up right before use. -1 when
// SDL no longer lists the instance.
int
DeviceIndexFor(SDL_JoystickID instance)
{
	for (int i = 0; i < SDL_NumJoysticks(); i++)
	{
		if (SDL_JoystickGetDeviceInstanceID(i) == instance) { return i; }
	}
	return -1;
}

} // namespace

LinuxControllerInput::LinuxControllerInput(Runtime& runtime, LinuxDevice& device) :
	fRuntime(runtime),
	fDevice(device),
	fIsStarted(false),
	fLastPlayerIndex(-1)
{
}

LinuxControllerInput::~LinuxControllerInput()
{
	Stop();
}

// May return one of the two trigger numbers, which SDL does not know; SetVirtualButton accepts
// them. -1 for a null or unknown name.
int
LinuxControllerInput::ButtonForName(const char* name)
{
	for (const ButtonName& entry : kButtons)
	{
		if (name && strcmp(entry.name, name) == 0) { return entry.button; }
	}
	return -1;
}

// Returns SDL's axis number, counted from 0, which is one less than the engine's axis number.
int
LinuxControllerInput::AxisForName(const char* name)
{
	for (int axis = 0; name && axis < SDL_CONTROLLER_AXIS_MAX; axis++)
	{
		if (strcmp(kAxisTypes[axis].GetInvariantName(), name) == 0) { return axis; }
	}
	return -1;
}

bool
LinuxControllerInput::Start(bool isHeadless, std::string& error)
{
	if (fIsStarted) { return true; }

	// Without a window nothing has the focus, and controller events would be
	// held back for the window that has it.
	if (isHeadless) { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
	// On failure fIsStarted stays false, so Stop does not quit a subsystem that never came up.
	if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
	{
		error = SDL_GetError();
		return false;
	}
	fIsStarted = true;
	fDevice.SetFollowsControllers(true);
	fDevice.GetSensors().UseSDLSensors();

	// No status event for pads present at the start. SDL also queues an added event for each of
	// them; Connect ignores it since the instance is connected by then.
	for (int i = 0; i < SDL_NumJoysticks(); i++) { Connect(i, false); }
	return true;
}

void
LinuxControllerInput::Stop()
{
	if (!fIsStarted) { return; }

	LinuxInputDeviceManager& devices = fDevice.GetControllers();
	// Devices give up their controllers while SDL's subsystem still runs; it is quit last.
	for (int i = 0; i < devices.GetCount(); i++) { devices.GetDeviceAt(i)->Disconnect(); }
	for (auto& entry : fVirtual)
	{
		// The instance id must be read before the close, as the handle is not usable after it. The
		// index needed for detaching is then found from the id.
		SDL_JoystickID instance = SDL_JoystickInstanceID(entry.second);
		SDL_JoystickClose(entry.second);
		int index = DeviceIndexFor(instance);
		if (index >= 0) { SDL_JoystickDetachVirtual(index); }
	}
	fVirtual.clear();
	fDevice.GetSensors().StopUsingSDLSensors();
	SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
	fIsStarted = false;
}

LinuxInputDevice*
LinuxControllerInput::FindConnected(SDL_JoystickID instance) const
{
	LinuxInputDeviceManager& devices = fDevice.GetControllers();
	for (int i = 0; i < devices.GetCount(); i++)
	{
		LinuxInputDevice* device = devices.GetDeviceAt(i);
		// The list also holds entries whose pad is gone; without the controller test an old
		// instance id could match.
		if (device->GetController() && device->GetInstanceId() == instance) { return device; }
	}
	return nullptr;
}

// A disconnected controller of the same kind and name coming back.
LinuxInputDevice*
LinuxControllerInput::FindReturning(const char* guid, const char* name) const
{
	LinuxInputDeviceManager& devices = fDevice.GetControllers();
	for (int i = 0; i < devices.GetCount(); i++)
	{
		LinuxInputDevice* device = devices.GetDeviceAt(i);
		if (device->GetController() || device->GetGUID() != guid) { continue; }
		// The GUID alone decides when SDL has no name for the pad. Of several matching entries the
		// first is taken.
		if (name && *name && strcmp(device->GetProductName(), name) != 0) { continue; }
		return device;
	}
	return nullptr;
}

int
LinuxControllerInput::NextPlayerIndex()
{
	// Numbers only go up and are not handed out again to another pad; past the maximum a new
	// controller gets -1.
	if (fLastPlayerIndex >= LinuxInputDevice::kMaxPlayerIndex) { return -1; }
	return ++fLastPlayerIndex;
}

void
LinuxControllerInput::Connect(int deviceIndex, bool sendEvent)
{
	// Also drops a second added event for a pad that is already open, which would otherwise get a
	// second entry.
	if (!SDL_IsGameController(deviceIndex) || FindConnected(SDL_JoystickGetDeviceInstanceID(deviceIndex))) { return; }

	SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
	if (!controller) { return; }

	std::string guid = GUIDAt(deviceIndex);
	LinuxInputDevice* device = FindReturning(guid.c_str(), SDL_GameControllerName(controller));
	// A returning pad keeps its number. With pads 0 and 1 known, pad 0 coming back is 0 again,
	// while a new kind of pad becomes 2.
	int playerIndex = device ? device->GetPlayerIndex() : NextPlayerIndex();
	if (!device) { device = fDevice.GetControllers().AddController(); }
	if (!device)
	{
		// No entry took the controller over, so it is closed here.
		SDL_GameControllerClose(controller);
		return;
	}

	device->Connect(controller);
	device->SetPlayerIndex(playerIndex);
	SetUpAxes(*device);
	// SDL sends no sensor updates until a sensor is enabled. On a pad without one the call just
	// fails, and the result is not needed.
	SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE);
	SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_TRUE);

	if (sendEvent)
	{
		// Sent last, so a listener finds the player index and the axes already set.
		InputDeviceStatusEvent event(device, true, false);
		fRuntime.DispatchEvent(event);
	}
}

void
LinuxControllerInput::SetUpAxes(LinuxInputDevice& device)
{
	// A returning entry still has its axes; without this it would end up with twelve. The order of
	// adding matters, as DispatchAxis finds an axis by its number.
	device.RemoveAllAxes();
	for (const InputAxisType& type : kAxisTypes)
	{
		PlatformInputAxis* axis = device.AddAxis();
		if (axis) { axis->SetType(type); }
	}
}

void
LinuxControllerInput::Disconnect(SDL_JoystickID instance)
{
	LinuxInputDevice* device = FindConnected(instance);
	if (!device) { return; }

	// The entry stays in the list, so the event can still point to it and FindReturning can find
	// it later.
	device->Disconnect();
	InputDeviceStatusEvent event(device, true, false);
	fRuntime.DispatchEvent(event);
}

void
LinuxControllerInput::DispatchButton(LinuxInputDevice& device, int button, bool isPressed)
{
	const ButtonName* entry = FindButton(button);
	if (!entry) { return; }
	KeyEvent event(&device, isPressed ? KeyEvent::kDown : KeyEvent::kUp, entry->name, entry->code, false, false, false, false);
	fRuntime.DispatchEvent(event);
}

void
LinuxControllerInput::DispatchAxis(LinuxInputDevice& device, int axis, int value)
{
	float raw = RawValue(value);
	// A trigger move can send two events: a key event when UpdateTriggerButton reports one, then
	// the axis event.
	if (IsTrigger(axis))
	{
		bool isPressed = false;
		int trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
		if (device.UpdateTriggerButton(trigger, raw, isPressed))
		{
			DispatchButton(device, trigger == 0 ? kLeftTriggerButton : kRightTriggerButton, isPressed);
		}
	}

	// The engine counts axes from 1: SDL's left trigger, axis 4, is number 5 here.
	const PlatformInputAxis* entry = device.GetAxes().GetBy(axis + 1);
	if (!entry) { return; }
	AxisEvent event(&device, entry, raw);
	fRuntime.DispatchEvent(event);
}

void
LinuxControllerInput::DispatchMotion(LinuxInputDevice& device, int sensor, const float* data)
{
	double now = fRuntime.GetElapsedMS() / 1000.0;
	if (sensor == SDL_SENSOR_ACCEL)
	{
		// Nothing while the game does not listen; the first sample after it
		// starts only marks the time.
		if (!fDevice.DoesNotify(MPlatformDevice::kAccelerometerEvent))
		{
			device.GetMotionFilter().Reset();
			return;
		}
		// SDL reports metres per second squared; the filter gets multiples of g, so 9.80665
		// becomes 1.
		double raw[3] = { data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY };
		AccelerometerFilter::Reading reading;
		if (!device.GetMotionFilter().AddSample(raw, now, reading)) { return; }
		AccelerometerEvent event(reading.gravity, reading.instant, reading.raw, reading.isShake, reading.deltaTime, &device);
		fRuntime.DispatchEvent(event);
		return;
	}

	if (sensor != SDL_SENSOR_GYRO) { return; }
	if (!fDevice.DoesNotify(MPlatformDevice::kGyroscopeEvent))
	{
		// A negative time means no earlier sample. Forgetting it here keeps the first event after
		// a pause from spanning the whole pause.
		device.fLastGyroscopeTime = -1.0;
		return;
	}
	double previous = device.fLastGyroscopeTime;
	device.fLastGyroscopeTime = now;
	// Samples at 2.00 s and 2.01 s give one event, at the second, with a delta of 0.01 s.
	if (previous < 0.0) { return; }
	GyroscopeEvent event(data[0], data[1], data[2], now - previous, &device);
	fRuntime.DispatchEvent(event);
}

// True means the event is a controller matter, even when no connected device matched and nothing
// was sent; false leaves it to the caller.
bool
LinuxControllerInput::HandleEvent(const SDL_Event& event)
{
	switch (event.type)
	{
		case SDL_CONTROLLERDEVICEADDED:
			// For an added event SDL puts a device index in which; for a removed one, and for
			// input, it is the instance id.
			Connect(event.cdevice.which, true);
			return true;
		case SDL_CONTROLLERDEVICEREMOVED:
			Disconnect(event.cdevice.which);
			return true;
		case SDL_CONTROLLERBUTTONDOWN:
		case SDL_CONTROLLERBUTTONUP:
		{
			LinuxInputDevice* device = FindConnected(event.cbutton.which);
			if (device) { DispatchButton(*device, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN); }
			return true;
		}
		case SDL_CONTROLLERAXISMOTION:
		{
			LinuxInputDevice* device = FindConnected(event.caxis.which);
			if (device) { DispatchAxis(*device, event.caxis.axis, event.caxis.value); }
			return true;
		}
		case SDL_CONTROLLERSENSORUPDATE:
		{
			LinuxInputDevice* device = FindConnected(event.csensor.which);
			if (device) { DispatchMotion(*device, event.csensor.sensor, event.csensor.data); }
			return true;
		}
		case SDL_JOYDEVICEADDED:
		case SDL_JOYDEVICEREMOVED:
		case SDL_JOYAXISMOTION:
		case SDL_JOYBALLMOTION:
		case SDL_JOYHATMOTION:
		case SDL_JOYBUTTONDOWN:
		case SDL_JOYBUTTONUP:
		case SDL_CONTROLLERDEVICEREMAPPED:
		case SDL_CONTROLLERTOUCHPADDOWN:
		case SDL_CONTROLLERTOUCHPADMOTION:
		case SDL_CONTROLLERTOUCHPADUP:
		case SDL_SENSORUPDATE:
			// The game-controller events above say it in the engine's terms.
			return true;
		default:
			return false;
	}
}

void
LinuxControllerInput::Pump()
{
	if (!fIsStarted) { return; }
	SDL_Event event;
	// Empties SDL's whole queue, and events that HandleEvent does not take are dropped with the
	// rest.
	while (SDL_PollEvent(&event)) { HandleEvent(event); }
}

bool
LinuxControllerInput::AttachVirtual(const std::string& id, const char* productName, std::string& error)
{
	if (fVirtual.count(id))
	{
		error = "controller '" + id + "' is already attached";
		return false;
	}

	SDL_VirtualJoystickDesc description;
	memset(&description, 0, sizeof(description));
	description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
	description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
	description.naxes = SDL_CONTROLLER_AXIS_MAX;
	description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
	// One bit per button or axis, all set: six axes give 63. This tells SDL that the pad has every
	// control of its enumerations.
	description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
	description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
	description.name = productName;
	description.Rumble = IgnoreRumble;

	// Only SDL learns of the pad here. The engine's entry is made when the added event reaches
	// HandleEvent, and Connect opens the pad separately from this handle.
	int index = SDL_JoystickAttachVirtualEx(&description);
	SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
	if (!joystick)
	{
		// The error text is taken before detaching, which could replace it.
		error = std::string("SDL cannot attach a virtual controller: ") + SDL_GetError();
		if (index >= 0) { SDL_JoystickDetachVirtual(index); }
		return false;
	}
	fVirtual[id] = joystick;
	return true;
}

// The handle stays owned by fVirtual; callers close it only when they also erase its entry.
SDL_Joystick*
LinuxControllerInput::VirtualJoystick(const std::string& id, std::string& error) const
{
	auto it = fVirtual.find(id);
	if (it == fVirtual.end())
	{
		error = "no controller '" + id + "' is attached";
		return nullptr;
	}
	return it->second;
}

bool
LinuxControllerInput::DetachVirtual(const std::string& id, std::string& error)
{
	SDL_Joystick* joystick = VirtualJoystick(id, error);
	if (!joystick) { return false; }

	SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
	SDL_JoystickClose(joystick);
	// The id is free again even if SDL then fails to detach the pad. The engine's own entry is
	// disconnected later, by SDL's removed event.
	fVirtual.erase(id);
	int index = DeviceIndexFor(instance);
	if (index < 0 || SDL_JoystickDetachVirtual(index) != 0)
	{
		error = std::string("SDL cannot detach the virtual controller: ") + SDL_GetError();
		return false;
	}
	return true;
}

bool
LinuxControllerInput::SetVirtualButton(const std::string& id, int button, bool isPressed, std::string& error)
{
	// SDL has no such buttons, so a press becomes a full pull of the axis. The key event comes
	// back through DispatchAxis.
	if (button == kLeftTriggerButton || button == kRightTriggerButton)
	{
		int axis = button == kLeftTriggerButton ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
		return SetVirtualAxis(id, axis, isPressed ? 1.0 : 0.0, error);
	}

	SDL_Joystick* joystick = VirtualJoystick(id, error);
	if (!joystick) { return false; }
	SDL_JoystickSetVirtualButton(joystick, button, isPressed ? SDL_PRESSED : SDL_RELEASED);
	return true;
}

bool
LinuxControllerInput::SetVirtualAxis(const std::string& id, int axis, double value, std::string& error)
{
	SDL_Joystick* joystick = VirtualJoystick(id, error);
	if (!joystick) { return false; }

	// Keeps a stick within 16 bits: 2.0 unclamped would scale to 65534.
	double clamped = value < -1.0 ? -1.0 : value > 1.0 ? 1.0
													   : value;
	// A trigger's whole SDL range is its pull; 0..1 maps onto it.
	double scaled = IsTrigger(axis) ? clamped * 65535.0 - 32768.0 : clamped * 32767.0;
	// A released trigger, 0, is sent as -32768 and a full pull, 1, as 32767, while a centred stick
	// is 0. A stick at 0.5 scales to 16383.5 and the cast cuts it to 16383.
	SDL_JoystickSetVirtualAxis(joystick, axis, (Sint16)scaled);
	return true;
}

} // namespace Kav
