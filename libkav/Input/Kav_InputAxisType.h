#ifndef Kav_InputAxisType_H
#define Kav_InputAxisType_H

namespace Kav
{

// The kind of an analog axis: one of a fixed registry of 49 types, ids 0 to 48.
class InputAxisType
{
	public:
		enum Id
		{
			kUnknownId = 0,
			kXId,
			kYId,
			kZId,
			kRotationXId,
			kRotationYId,
			kRotationZId,
			kLeftXId,
			kLeftYId,
			kRightXId,
			kRightYId,
			kHatXId,
			kHatYId,
			kLeftTriggerId,
			kRightTriggerId,
			kGasId,
			kBrakeId,
			kWheelId,
			kRudderId,
			kThrottleId,
			kVerticalScrollId,
			kHorizontalScrollId,
			kOrientationId,
			kHoverDistanceId,
			kHoverMajorId,
			kHoverMinorId,
			kTouchSizeId,
			kTouchMajorId,
			kTouchMinorId,
			kPressureId,
			kTiltId,
			kGeneric1Id,
			kGeneric16Id = kGeneric1Id + 15,
			kHatSwitchId,
			kWhammyBarId,

			kNumTypes
		};

		static const InputAxisType kUnknown;
		static const InputAxisType kLeftX;
		static const InputAxisType kLeftY;
		static const InputAxisType kRightX;
		static const InputAxisType kRightY;
		static const InputAxisType kLeftTrigger;
		static const InputAxisType kRightTrigger;

		// Searched from the last type to the first; false when nothing
		// matches (a null or empty name matches nothing).
		static bool FromIntegerId(int id, InputAxisType& result);
		static bool FromInvariantName(const char* name, InputAxisType& result);

	public:
		constexpr InputAxisType() :
			fIntegerId(kUnknownId) {}

	public:
		int GetIntegerId() const { return fIntegerId; }
		const char* GetInvariantName() const;

		bool operator==(const InputAxisType& other) const { return fIntegerId == other.fIntegerId; }
		bool operator!=(const InputAxisType& other) const { return fIntegerId != other.fIntegerId; }

	private:
		constexpr explicit InputAxisType(int id) :
			fIntegerId(id) {}

	private:
		int fIntegerId;
};

} // namespace Kav

#endif
