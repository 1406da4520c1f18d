/*
 * Answers a map's location questions from the shared sensor manager, holding only a reference to
 * it, so the manager must outlive this object.
 */
#include "Kav_LinuxMapLocationSource.h"

#include "Kav_LinuxSensorManager.h"

namespace Kav
{

int
LinuxMapLocationSource::GetStatus() const
{
	return fSensors.IsAvailable(LinuxSensorManager::kLocation)
		? PlatformMapViewObject::kAuthorized
		: PlatformMapViewObject::kServicesDisabled;
}

bool
LinuxMapLocationSource::GetLocation(PlatformMapViewObject::UserLocation& out) const
{
	LinuxSensorManager::Fix fix;
	// Without a fix the caller's struct stays untouched, so its fields mean something only after a
	// true result.
	if (!fSensors.GetLastFix(fix)) { return false; }
	out.latitude = fix.latitude;
	out.longitude = fix.longitude;
	out.altitude = fix.altitude;
	out.accuracy = fix.accuracy;
	out.speed = fix.speed;
	out.time = fix.time;
	return true;
}

void
LinuxMapLocationSource::SetObserving(const void* observer, bool isObserving)
{
	if (isObserving) { fSensors.AddObserver(observer, LinuxSensorManager::kLocation); }
	else { fSensors.RemoveObserver(observer, LinuxSensorManager::kLocation); }
}

} // namespace Kav
