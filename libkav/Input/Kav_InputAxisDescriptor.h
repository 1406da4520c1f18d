#ifndef Kav_InputAxisDescriptor_H
#define Kav_InputAxisDescriptor_H

#include "Kav_InputDeviceDescriptor.h"

namespace Kav
{

// Names an axis by its device and its number on it (1-based):
// "Gamepad 1: Axis 3".
class InputAxisDescriptor
{
	public:
		InputAxisDescriptor(const InputDeviceDescriptor& device, int axisNumber);
		InputAxisDescriptor(const InputAxisDescriptor& other);
		InputAxisDescriptor& operator=(const InputAxisDescriptor& other);

	public:
		const InputDeviceDescriptor& GetDeviceDescriptor() const { return fDevice; }
		int GetAxisNumber() const { return fAxisNumber; }
		// Formatted once and cut to 31 characters; null without an allocator.
		const char* GetInvariantName() const;

		bool operator==(const InputAxisDescriptor& other) const;
		bool operator!=(const InputAxisDescriptor& other) const { return !(*this == other); }

	private:
		InputDeviceDescriptor fDevice;
		int fAxisNumber;
		mutable char fText[InputDeviceDescriptor::kMaxTextLength];
};

} // namespace Kav

#endif
