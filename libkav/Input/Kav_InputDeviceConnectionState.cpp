/*
 * Defines the four shared states and converts between a state, its integer id and its name. Ids
 * out of range and names that match nothing become disconnected.
 */
#include "Kav_InputDeviceConnectionState.h"

#include <string.h>

namespace Kav
{

const InputDeviceConnectionState InputDeviceConnectionState::kDisconnected(kDisconnectedId);
const InputDeviceConnectionState InputDeviceConnectionState::kConnected(kConnectedId);
const InputDeviceConnectionState InputDeviceConnectionState::kConnecting(kConnectingId);
const InputDeviceConnectionState InputDeviceConnectionState::kDisconnecting(kDisconnectingId);

namespace
{

// Indexed by id, so the order must follow the Id enum; GetInvariantName reads it without a range
// check.
const char* const kNames[InputDeviceConnectionState::kNumStates] = {
	"disconnected", "connected", "connecting", "disconnecting"
};

} // namespace

InputDeviceConnectionState
InputDeviceConnectionState::FromIntegerId(int id)
{
	return InputDeviceConnectionState(id >= 0 && id < kNumStates ? id : kDisconnectedId);
}

InputDeviceConnectionState
InputDeviceConnectionState::FromInvariantName(const char* name)
{
	// A null name skips the loop and so reads as disconnected.
	for (int id = 0; name && id < kNumStates; id++)
	{
		if (strcmp(kNames[id], name) == 0) { return InputDeviceConnectionState(id); }
	}
	return kDisconnected;
}

const char*
InputDeviceConnectionState::GetInvariantName() const
{
	return kNames[fIntegerId];
}

} // namespace Kav
