/*
 * Defines the fixed device types and finds them by id, invariant name or display name. The three
 * lookups pass their own test to one shared backward search over the registry, and a match is
 * copied out to the caller.
 */
#include "Kav_InputDeviceType.h"

#include <string.h>

namespace Kav
{

// The constexpr constructor and literal arguments let these be set before any dynamic
// initialization runs. Invariant names must stay distinct, because Equals compares them and not
// the ids.
const InputDeviceType InputDeviceType::kUnknown(0, "unknown", "Unknown Device");
const InputDeviceType InputDeviceType::kKeyboard(1, "keyboard", "Keyboard");
const InputDeviceType InputDeviceType::kMouse(2, "mouse", "Mouse");
const InputDeviceType InputDeviceType::kStylus(3, "stylus", "Stylus");
const InputDeviceType InputDeviceType::kTrackball(4, "trackball", "Trackball");
const InputDeviceType InputDeviceType::kTouchpad(5, "touchpad", "Touchpad");
const InputDeviceType InputDeviceType::kTouchscreen(6, "touchscreen", "Touchscreen");
const InputDeviceType InputDeviceType::kJoystick(7, "joystick", "Joystick");
const InputDeviceType InputDeviceType::kGamepad(8, "gamepad", "Gamepad");
const InputDeviceType InputDeviceType::kDirectionalPad(9, "directionalPad", "Directional Pad");
const InputDeviceType InputDeviceType::kSteeringWheel(10, "steeringWheel", "Steering Wheel");
const InputDeviceType InputDeviceType::kFlightStick(11, "flightStick", "Flight Stick");
const InputDeviceType InputDeviceType::kGuitar(12, "guitar", "Guitar");
const InputDeviceType InputDeviceType::kDrumSet(13, "drumSet", "Drum Set");
const InputDeviceType InputDeviceType::kDancePad(14, "dancePad", "Dance Pad");

namespace
{

// In creation order. A function, so that lookups made while other static
// objects are built find the table filled.
const InputDeviceType* const*
Registry(int& count)
{
	// A new type needs an entry here besides its definition above, or the lookups cannot find it.
	static const InputDeviceType* const kRegistry[] = {
		&InputDeviceType::kUnknown,
		&InputDeviceType::kKeyboard,
		&InputDeviceType::kMouse,
		&InputDeviceType::kStylus,
		&InputDeviceType::kTrackball,
		&InputDeviceType::kTouchpad,
		&InputDeviceType::kTouchscreen,
		&InputDeviceType::kJoystick,
		&InputDeviceType::kGamepad,
		&InputDeviceType::kDirectionalPad,
		&InputDeviceType::kSteeringWheel,
		&InputDeviceType::kFlightStick,
		&InputDeviceType::kGuitar,
		&InputDeviceType::kDrumSet,
		&InputDeviceType::kDancePad,
	};
	count = sizeof(kRegistry) / sizeof(kRegistry[0]);
	return kRegistry;
}

template <typename Matches>
bool
FindLast(Matches matches, InputDeviceType& result)
{
	int count = 0;
	const InputDeviceType* const* registry = Registry(count);
	// Ids and names are distinct at present, so the direction matters only once a duplicate is
	// added: the later entry would win. A search for "gamepad" starts at index 14 and stops at
	// index 8.
	for (int i = count - 1; i >= 0; i--)
	{
		if (matches(*registry[i]))
		{
			// The result is written only on a match, so the caller's earlier value survives a
			// failed lookup.
			result = *registry[i];
			return true;
		}
	}
	return false;
}

bool
IsEmpty(const char* name)
{
	return !name || !*name;
}

} // namespace

bool
InputDeviceType::FromIntegerId(int id, InputDeviceType& result)
{
	return FindLast([id](const InputDeviceType& type)
		{ return type.GetIntegerId() == id; },
		result);
}

bool
InputDeviceType::FromInvariantName(const char* name, InputDeviceType& result)
{
	// Has to come before the search, since strcmp cannot take a null pointer.
	if (IsEmpty(name)) { return false; }
	return FindLast([name](const InputDeviceType& type)
		{ return strcmp(type.GetInvariantName(), name) == 0; },
		result);
}

bool
InputDeviceType::FromDisplayName(const char* name, InputDeviceType& result)
{
	if (IsEmpty(name)) { return false; }
	return FindLast([name](const InputDeviceType& type)
		{ return strcmp(type.GetDisplayName(), name) == 0; },
		result);
}

bool
InputDeviceType::Equals(const InputDeviceType& other) const
{
	// Copies of a type share its name pointer, so equal types normally pass the first test; strcmp
	// settles the rest.
	return fInvariantName == other.fInvariantName || strcmp(fInvariantName, other.fInvariantName) == 0;
}

} // namespace Kav
