/*
 * A small value type around one integer id: comparisons and the connected test use that id alone,
 * and the name is looked up by it.
 */
#ifndef Kav_InputDeviceConnectionState_H
#define Kav_InputDeviceConnectionState_H

namespace Kav
{

// Whether a device is connected. Anything unknown reads "disconnected".
class InputDeviceConnectionState
{
	public:
		enum Id
		{
			kDisconnectedId = 0,
			kConnectedId,
			kConnectingId,
			kDisconnectingId,

			// Must stay last, as it sizes the name table and bounds the id check.
			kNumStates
		};

		static const InputDeviceConnectionState kDisconnected;
		static const InputDeviceConnectionState kConnected;
		static const InputDeviceConnectionState kConnecting;
		static const InputDeviceConnectionState kDisconnecting;

		static InputDeviceConnectionState FromIntegerId(int id);
		static InputDeviceConnectionState FromInvariantName(const char* name);

	public:
		constexpr InputDeviceConnectionState() :
			fIntegerId(kDisconnectedId) {}

	public:
		int GetIntegerId() const { return fIntegerId; }
		const char* GetInvariantName() const;
		// Connecting and disconnecting both answer false.
		bool IsConnected() const { return fIntegerId == kConnectedId; }

		bool operator==(const InputDeviceConnectionState& other) const { return fIntegerId == other.fIntegerId; }
		bool operator!=(const InputDeviceConnectionState& other) const { return fIntegerId != other.fIntegerId; }

	private:
		// Private, so that outside code cannot wrap an unchecked number; FromIntegerId keeps the
		// id within 0 to 3.
		constexpr explicit InputDeviceConnectionState(int id) :
			fIntegerId(id) {}

	private:
		int fIntegerId;
};

} // namespace Kav

#endif
