#ifndef Kav_InputDeviceCollection_H
#define Kav_InputDeviceCollection_H

#include "Kav_InputCollection.h"
#include "Kav_InputDeviceDescriptor.h"

#include <stdint.h>

namespace Kav
{

class PlatformInputDevice;

// A list of devices; the collection does not own them.
class InputDeviceCollection : public InputCollection<PlatformInputDevice, InputDeviceDescriptor>
{
	public:
		using InputCollection::GetBy;
		using InputCollection::InputCollection;
		using InputCollection::Remove;

	public:
		// The first device whose descriptor packs into that id, or null.
		PlatformInputDevice* GetBy(int64_t packedId) const;
		// Every device with that packed id.
		bool Remove(int64_t packedId);
		// Adds to the other collection every connected device of this one it
		// does not hold yet; true when any was added.
		bool CopyConnectedDevicesTo(InputDeviceCollection& other) const;
};

typedef ReadOnlyInputCollection<InputDeviceCollection, PlatformInputDevice, InputDeviceDescriptor, int64_t> ReadOnlyInputDeviceCollection;

} // namespace Kav

#endif
