#ifndef Kav_LinuxControllerInput_H
#define Kav_LinuxControllerInput_H

#include <SDL.h>

#include <map>
#include <string>

namespace Kav
{

class LinuxDevice;
class LinuxInputDevice;
class Runtime;

// Follows game controllers through SDL's game-controller support: as they
// come and go it keeps their devices in the device manager and sends
// inputDeviceStatus; their buttons become key events, sticks and triggers
// axis events, their motion sensors accelerometer and gyroscope events.
// Headless runs attach SDL virtual controllers that the host's feed drives.
class LinuxControllerInput
{
	public:
		LinuxControllerInput(Runtime& runtime, LinuxDevice& device);
		~LinuxControllerInput();

		LinuxControllerInput(const LinuxControllerInput&) = delete;
		LinuxControllerInput& operator=(const LinuxControllerInput&) = delete;

	public:
		// Starts SDL's controller and sensor support and takes the controllers
		// already there without events. False with a message when SDL fails.
		bool Start(bool isHeadless, std::string& error);
		// Handles a controller event; false for any other.
		bool HandleEvent(const SDL_Event& event);
		// Headless: handles the controller events SDL has queued.
		void Pump();

		// The engine names of the buttons and axes.
		static int ButtonForName(const char* name);
		static int AxisForName(const char* name);

		// Virtual controllers, named by the feed. False with a message when
		// the name is taken or unknown, or SDL refuses.
		bool AttachVirtual(const std::string& id, const char* productName, std::string& error);
		bool DetachVirtual(const std::string& id, std::string& error);
		bool SetVirtualButton(const std::string& id, int button, bool isPressed, std::string& error);
		// value: -1..1 for sticks (up is negative), 0..1 for triggers.
		bool SetVirtualAxis(const std::string& id, int axis, double value, std::string& error);

	private:
		void Stop();
		void Connect(int deviceIndex, bool sendEvent);
		void Disconnect(SDL_JoystickID instance);
		LinuxInputDevice* FindConnected(SDL_JoystickID instance) const;
		LinuxInputDevice* FindReturning(const char* guid, const char* name) const;
		int NextPlayerIndex();
		void SetUpAxes(LinuxInputDevice& device);
		void DispatchButton(LinuxInputDevice& device, int button, bool isPressed);
		void DispatchAxis(LinuxInputDevice& device, int axis, int value);
		void DispatchMotion(LinuxInputDevice& device, int sensor, const float* data);
		SDL_Joystick* VirtualJoystick(const std::string& id, std::string& error) const;

	private:
		Runtime& fRuntime;
		LinuxDevice& fDevice;
		bool fIsStarted;
		int fLastPlayerIndex;
		// The feed's virtual controllers by name: an open handle to set their state.
		std::map<std::string, SDL_Joystick*> fVirtual;
};

} // namespace Kav

#endif
