/*
 * Keeps one axis's range and scales raw readings by it, clamping at the limits.
 */
#include "Kav_PlatformInputAxis.h"

#include <math.h>

namespace Kav
{

PlatformInputAxis::PlatformInputAxis(const InputAxisDescriptor& descriptor) :
	fDescriptor(descriptor),
	fType(InputAxisType::kUnknown),
	fMinValue(-1.0f),
	fMaxValue(1.0f),
	fAccuracy(0.0f),
	fIsAbsolute(true)
{
}

PlatformInputAxis::~PlatformInputAxis()
{
}

void
PlatformInputAxis::SetAccuracy(float value)
{
	fAccuracy = value > 0.0f ? value : 0.0f;
}

float
PlatformInputAxis::GetNormalizedValue(float rawValue) const
{
	float minimum = fMinValue;
	float maximum = fMaxValue;
	// Comparisons with NaN are false, so a range with one is no range.
	if (!(maximum > minimum)) { return 0.0f; }
	if (rawValue >= maximum) { return maximum > 0.0f ? 1.0f : 0.0f; }
	if (rawValue <= minimum) { return minimum < 0.0f ? -1.0f : 0.0f; }
	// NaN fails both comparisons above and would otherwise pass through the divisions.
	if (isnan(rawValue)) { return 0.0f; }
	if (minimum < 0.0f && maximum > 0.0f)
	{
		// Each side is scaled by its own limit, so 0 stays 0: in a range of -100 to 50, 25 gives
		// 0.5 and -50 gives -0.5.
		return rawValue >= 0.0f ? rawValue / maximum : rawValue / fabsf(minimum);
	}
	return (rawValue - minimum) / (maximum - minimum);
}

} // namespace Kav
