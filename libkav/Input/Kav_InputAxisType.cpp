/*
 * Converts axis types between ids and names through one table indexed by id. Both static lookups
 * return false on failure and leave the result untouched, while GetInvariantName falls back to
 * "unknown".
 */
#include "Kav_InputAxisType.h"

#include <string.h>

namespace Kav
{

// The constructor is constexpr, so these constants are ready before any dynamic initializer runs.
const InputAxisType InputAxisType::kUnknown(kUnknownId);
const InputAxisType InputAxisType::kLeftX(kLeftXId);
const InputAxisType InputAxisType::kLeftY(kLeftYId);
const InputAxisType InputAxisType::kRightX(kRightXId);
const InputAxisType InputAxisType::kRightY(kRightYId);
const InputAxisType InputAxisType::kLeftTrigger(kLeftTriggerId);
const InputAxisType InputAxisType::kRightTrigger(kRightTriggerId);

namespace
{

// The order must follow the Id enum: kGeneric1Id is 31, so "generic16" sits at 46 and "hatSwitch"
// at 47. Too few names would leave null entries at the end, which strcmp in FromInvariantName
// cannot take.
const char* const kNames[InputAxisType::kNumTypes] = {
	"unknown",
	"x",
	"y",
	"z",
	"rotationX",
	"rotationY",
	"rotationZ",
	"leftX",
	"leftY",
	"rightX",
	"rightY",
	"hatX",
	"hatY",
	"leftTrigger",
	"rightTrigger",
	"gas",
	"brake",
	"wheel",
	"rudder",
	"throttle",
	"verticalScroll",
	"horizontalScroll",
	"orientation",
	"hoverDistance",
	"hoverMajor",
	"hoverMinor",
	"touchSize",
	"touchMajor",
	"touchMinor",
	"pressure",
	"tilt",
	"generic1",
	"generic2",
	"generic3",
	"generic4",
	"generic5",
	"generic6",
	"generic7",
	"generic8",
	"generic9",
	"generic10",
	"generic11",
	"generic12",
	"generic13",
	"generic14",
	"generic15",
	"generic16",
	"hatSwitch",
	"whammyBar",
};

} // namespace

bool
InputAxisType::FromIntegerId(int id, InputAxisType& result)
{
	if (id < 0 || id >= kNumTypes) { return false; }
	result = InputAxisType(id);
	return true;
}

bool
InputAxisType::FromInvariantName(const char* name, InputAxisType& result)
{
	if (!name || !*name) { return false; }
	for (int id = kNumTypes - 1; id >= 0; id--)
	{
		if (strcmp(kNames[id], name) == 0)
		{
			result = InputAxisType(id);
			return true;
		}
	}
	return false;
}

const char*
InputAxisType::GetInvariantName() const
{
	return fIntegerId >= 0 && fIntegerId < kNumTypes ? kNames[fIntegerId] : kNames[kUnknownId];
}

} // namespace Kav
