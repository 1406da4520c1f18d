/*
 * Finds and removes devices by the packed id of their descriptors, and merges the connected
 * devices of one list into another. The merge hands over the pointers themselves, so both lists
 * then refer to the same device objects.
 */
#include "Kav_InputDeviceCollection.h"

#include "Kav_PlatformInputDevice.h"

namespace Kav
{

PlatformInputDevice*
InputDeviceCollection::GetBy(int64_t packedId) const
{
	return FindFirst([packedId](const PlatformInputDevice& device)
		{ return device.GetDescriptor().GetPackedId() == packedId; });
}

bool
InputDeviceCollection::Remove(int64_t packedId)
{
	return RemoveAll([packedId](const PlatformInputDevice& device)
		{ return device.GetDescriptor().GetPackedId() == packedId; });
}

bool
InputDeviceCollection::CopyConnectedDevicesTo(InputDeviceCollection& other) const
{
	bool added = false;
	for (int i = 0; i < GetCount(); i++)
	{
		PlatformInputDevice* device = GetByIndex(i);
		if (device->GetConnectionState().IsConnected() && !other.Contains(device))
		{
			other.Add(device);
			added = true;
		}
	}
	return added;
}

} // namespace Kav
