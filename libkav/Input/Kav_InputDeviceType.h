#ifndef Kav_InputDeviceType_H
#define Kav_InputDeviceType_H

namespace Kav
{

// The kind of an input device. The types are fixed static instances kept in a
// registry in creation order; a type is a light handle to one of them.
class InputDeviceType
{
	public:
		static const InputDeviceType kUnknown;
		static const InputDeviceType kKeyboard;
		static const InputDeviceType kMouse;
		static const InputDeviceType kStylus;
		static const InputDeviceType kTrackball;
		static const InputDeviceType kTouchpad;
		static const InputDeviceType kTouchscreen;
		static const InputDeviceType kJoystick;
		static const InputDeviceType kGamepad;
		static const InputDeviceType kDirectionalPad;
		static const InputDeviceType kSteeringWheel;
		static const InputDeviceType kFlightStick;
		static const InputDeviceType kGuitar;
		static const InputDeviceType kDrumSet;
		static const InputDeviceType kDancePad;

		// The registry is searched from its last entry to its first; false
		// when nothing matches (a null or empty name matches nothing).
		static bool FromIntegerId(int id, InputDeviceType& result);
		static bool FromInvariantName(const char* name, InputDeviceType& result);
		static bool FromDisplayName(const char* name, InputDeviceType& result);

	public:
		InputDeviceType() :
			InputDeviceType(kUnknown) {}

	public:
		int GetIntegerId() const { return fIntegerId; }
		const char* GetInvariantName() const { return fInvariantName; }
		const char* GetDisplayName() const { return fDisplayName; }

		// Types are equal when they are the same registry entry.
		bool Equals(const InputDeviceType& other) const;
		bool operator==(const InputDeviceType& other) const { return Equals(other); }
		bool operator!=(const InputDeviceType& other) const { return !Equals(other); }

	private:
		constexpr InputDeviceType(int integerId, const char* invariantName, const char* displayName) :
			fIntegerId(integerId), fInvariantName(invariantName), fDisplayName(displayName) {}

	private:
		int fIntegerId;
		const char* fInvariantName;
		const char* fDisplayName;
};

} // namespace Kav

#endif
