#ifndef Kav_InputDeviceDescriptor_H
#define Kav_InputDeviceDescriptor_H

#include "Kav_Allocator.h"
#include "Kav_InputDeviceType.h"

#include <stdint.h>

namespace Kav
{

// Names a device by its type and its number among devices of that type
// (1-based): "Gamepad 2".
class InputDeviceDescriptor
{
	public:
		// Longer texts are cut to 31 characters.
		enum
		{
			kMaxTextLength = 32
		};

	public:
		InputDeviceDescriptor(Kav_Allocator* allocator, const InputDeviceType& type, int number);
		// A copy takes type and number; its text is formatted anew.
		InputDeviceDescriptor(const InputDeviceDescriptor& other);
		InputDeviceDescriptor& operator=(const InputDeviceDescriptor& other);

	public:
		Kav_Allocator* GetAllocator() const { return fAllocator; }
		const InputDeviceType& GetDeviceType() const { return fType; }
		int GetDeviceNumber() const { return fNumber; }
		// The type in the low 32 bits, the number in the high 32 bits.
		int64_t GetPackedId() const;
		// "%s %d" of the type's display name and the number, formatted once;
		// null without an allocator.
		const char* GetInvariantName() const;

		bool operator==(const InputDeviceDescriptor& other) const;
		bool operator!=(const InputDeviceDescriptor& other) const { return !(*this == other); }

	private:
		Kav_Allocator* fAllocator;
		InputDeviceType fType;
		int fNumber;
		mutable char fText[kMaxTextLength];
};

} // namespace Kav

#endif
