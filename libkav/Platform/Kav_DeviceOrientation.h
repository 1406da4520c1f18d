#ifndef Kav_DeviceOrientation_H
#define Kav_DeviceOrientation_H

namespace Kav
{

// Device orientations; 1 to 4 are the upright ones in clockwise order of the
// device's rotation, each a quarter turn from the next.
class DeviceOrientation
{
	public:
		typedef enum _Type
		{
			kUnknown = 0,
			kUpright,
			kSidewaysRight,
			kUpsideDown,
			kSidewaysLeft,
			kFaceUp,
			kFaceDown,

			kNumTypes
		} Type;

	public:
		static const char* StringForType(int type);
		static Type TypeForString(const char* name);

		static int CalculateRotation(int from, int to);
		static Type OrientationForAngle(int degrees);
		static int AngleForOrientation(int type);
		static Type GetRelativeOrientation(int from, int to);

		static bool IsUpsideDownAngle(int degrees);
		static bool IsUprightAngle(int degrees);
		static bool IsUpright(int type) { return type >= kUpright && type <= kSidewaysLeft; }
};

} // namespace Kav

#endif
