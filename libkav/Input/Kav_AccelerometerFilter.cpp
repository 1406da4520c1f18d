#include "Kav_AccelerometerFilter.h"

namespace Kav
{

// Squared length of the instant value, in g squared.
const double AccelerometerFilter::kShakeThreshold = 4.0;
const double AccelerometerFilter::kShakeInterval = 0.5;

AccelerometerFilter::AccelerometerFilter() :
	fGravity(),
	fPreviousTime(0.0),
	fLastShakeTime(0.0),
	fHasPreviousSample(false),
	fHasShaken(false)
{
}

bool
AccelerometerFilter::AddSample(const double raw[3], double timeSeconds, Reading& result)
{
	// Every sample, the first one too, moves gravity and is tested for a
	// shake; the first one after a start only has no previous time to
	// report a delta from, so it sends nothing.
	double lengthSquared = 0.0;
	for (int i = 0; i < 3; i++)
	{
		fGravity[i] = 0.1 * raw[i] + 0.9 * fGravity[i];
		result.gravity[i] = fGravity[i];
		result.raw[i] = raw[i];
		result.instant[i] = raw[i] - fGravity[i];
		lengthSquared += result.instant[i] * result.instant[i];
	}

	result.isShake = lengthSquared >= kShakeThreshold
		&& (!fHasShaken || timeSeconds - fLastShakeTime > kShakeInterval);
	if (result.isShake)
	{
		fHasShaken = true;
		fLastShakeTime = timeSeconds;
	}

	bool isFirst = !fHasPreviousSample;
	fHasPreviousSample = true;
	result.deltaTime = isFirst ? 0.0 : timeSeconds - fPreviousTime;
	fPreviousTime = timeSeconds;
	return !isFirst;
}

} // namespace Kav
