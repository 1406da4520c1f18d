/*
 * Converts between device orientation codes, names and angles in degrees, with no state beyond a
 * constant name table. The relative orientation is the signed turn between two upright codes,
 * mapped back to a code. Unmatched names give unknown, while unmatched angles give upright.
 */
#include "Kav_DeviceOrientation.h"

#include <stdlib.h>
#include <strings.h>

namespace Kav
{

// Indexed by Type, so the entries keep the enum's order.
static const char* const kNames[DeviceOrientation::kNumTypes] = {
	"unknown",
	"portrait",
	"landscapeRight",
	"portraitUpsideDown",
	"landscapeLeft",
	"faceUp",
	"faceDown",
};

const char*
DeviceOrientation::StringForType(int type)
{
	return type > kUnknown && type < kNumTypes ? kNames[type] : kNames[kUnknown];
}

DeviceOrientation::Type
DeviceOrientation::TypeForString(const char* name)
{
	if (!name)
	{
		return kUnknown;
	}
	// The table has no plain "landscape", so it needs its own match.
	if (strcasecmp(name, "landscape") == 0)
	{
		return kSidewaysRight;
	}
	for (int type = kUpright; type < kNumTypes; type++)
	{
		if (strcasecmp(name, kNames[type]) == 0)
		{
			return static_cast<Type>(type);
		}
	}
	return kUnknown;
}

// Takes the shorter direction: three quarter turns one way are one the other.
int
DeviceOrientation::CalculateRotation(int from, int to)
{
	if (!IsUpright(from) || !IsUpright(to))
	{
		return 0;
	}
	int d = to - from;
	switch (d)
	{
		// From 1 to 4, d is 3: 270 degrees one way becomes -90.
		case 3: return -90;
		case -3: return 90;
		default: return d * 90;
	}
}

DeviceOrientation::Type
DeviceOrientation::OrientationForAngle(int degrees)
{
	switch (degrees)
	{
		case 90:
		case -270:
			return kSidewaysRight;
		case 270:
		case -90:
			return kSidewaysLeft;
		case 180:
		case -180:
			return kUpsideDown;
		default:
			return kUpright;
	}
}

int
DeviceOrientation::AngleForOrientation(int type)
{
	switch (type)
	{
		case kSidewaysRight: return 90;
		case kUpsideDown: return 180;
		case kSidewaysLeft: return 270;
		default: return 0;
	}
}

DeviceOrientation::Type
DeviceOrientation::GetRelativeOrientation(int from, int to)
{
	if (!IsUpright(from) || !IsUpright(to))
	{
		return kUpright;
	}
	// From 4 to 1, d is -3, which gives 90 and so kSidewaysRight.
	return OrientationForAngle(CalculateRotation(from, to));
}

bool
DeviceOrientation::IsUpsideDownAngle(int degrees)
{
	return abs(degrees) == 180;
}

bool
DeviceOrientation::IsUprightAngle(int degrees)
{
	return degrees == 0 || abs(degrees) == 360;
}

} // namespace Kav
