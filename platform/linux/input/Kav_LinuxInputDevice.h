#ifndef Kav_LinuxInputDevice_H
#define Kav_LinuxInputDevice_H

#include "Kav_AccelerometerFilter.h"
#include "Kav_PlatformInputDevice.h"

#include <SDL.h>

#include <string>

namespace Kav
{

// A game controller followed through SDL's game-controller support. It stays
// in the device manager when unplugged, disconnected, so that the same pad
// plugged back in is the same device with the same player number.
class LinuxInputDevice : public PlatformInputDevice
{
	public:
		// Player numbers are handed out to the first four controllers only.
		static const int kMaxPlayerIndex = 3;
		// How strongly and how long device:vibrate() rumbles.
		static const Uint16 kRumbleStrength = 0xC000;
		static const Uint32 kRumbleMilliseconds = 250;

	public:
		LinuxInputDevice(const InputDeviceDescriptor& descriptor);
		virtual ~LinuxInputDevice();

	public:
		virtual const char* GetProductName() const override { return fProductName.c_str(); }
		virtual const char* GetDisplayName() const override { return fProductName.c_str(); }
		virtual const char* GetPermanentStringId() const override;
		virtual const char* GetDriverName() const override { return "SDL"; }
		virtual int GetPlayerNumber() const override { return fPlayerIndex >= 0 ? fPlayerIndex + 1 : 0; }
		virtual InputDeviceConnectionState GetConnectionState() const override { return fConnectionState; }
		virtual bool CanVibrate() const override;
		virtual void Vibrate() override;
		virtual int OnAccessingField(lua_State* L, const char* fieldName) override;

	public:
		// Takes the opened controller over (null: none).
		void Connect(SDL_GameController* controller);
		// Closes the controller; the device is kept.
		void Disconnect();

		SDL_GameController* GetController() const { return fController; }
		SDL_JoystickID GetInstanceId() const;
		const std::string& GetGUID() const { return fGUID; }
		int GetPlayerIndex() const { return fPlayerIndex; }
		void SetPlayerIndex(int index);
		void Rumble(Uint16 low, Uint16 high, Uint32 milliseconds);

		// Analog triggers also act as buttons; true when the state changed.
		bool UpdateTriggerButton(int trigger, float value, bool& isPressed);

		AccelerometerFilter& GetMotionFilter() { return fMotionFilter; }
		// Seconds of the last gyroscope sample, negative before the first.
		double fLastGyroscopeTime;

	private:
		InputDeviceConnectionState fConnectionState;
		SDL_GameController* fController;
		int fPlayerIndex;
		std::string fProductName;
		std::string fSerial;
		std::string fGUID;
		bool fTriggerPressed[2];
		AccelerometerFilter fMotionFilter;
};

} // namespace Kav

#endif
