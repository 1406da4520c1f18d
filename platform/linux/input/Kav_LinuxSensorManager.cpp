/*
 * Turns accelerometer, gyroscope, location and heading readings into runtime events while they
 * have observers. Readings arrive through the On methods, or from SDL sensors that are opened for
 * the first observer and closed after the last. Poll reads the SDL sensors. Accelerometer,
 * location and heading readings are dispatched as they arrive, subject to their filters, whereas a
 * gyroscope sample is only stored and Poll sends the newest one at the gyroscope's own rate.
 */
#include "Kav_LinuxSensorManager.h"

#include "Kav_Event.h"
#include "Kav_Runtime.h"

#include <SDL.h>

#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

// Marks a time that has not happened yet. It is tested by equality, so it must be assigned as it
// is and never computed with.
const double kNever = -1.0e300;
const double kEarthRadius = 6371000.0;
const double kDegrees = M_PI / 180.0;

// Great-circle distance in metres.
double
Distance(double latitude1, double longitude1, double latitude2, double longitude2)
{
	double dLatitude = (latitude2 - latitude1) * kDegrees;
	double dLongitude = (longitude2 - longitude1) * kDegrees;
	double a = sin(dLatitude / 2) * sin(dLatitude / 2)
		+ cos(latitude1 * kDegrees) * cos(latitude2 * kDegrees) * sin(dLongitude / 2) * sin(dLongitude / 2);
	// With equal longitudes, latitudes 0 and 1 come out about 111195 metres apart.
	return 2.0 * kEarthRadius * atan2(sqrt(a), sqrt(1.0 - a));
}

// Whether a whole interval of 1/hz seconds, in milliseconds, has passed.
bool
IsDue(double now, double last, unsigned int hz)
{
	if (last == kNever) { return true; }
	// Rounded down to whole milliseconds, so 60 Hz gives 16; a rate of 0 counts as 1 to avoid
	// dividing by zero.
	double interval = floor(1000.0 / (hz ? hz : 1));
	// Elapsed time is rounded to the nearest millisecond: at 60 Hz, 15.6 ms counts as 16 and is
	// due, while 15.4 ms is not.
	return floor((now - last) * 1000.0 + 0.5) >= interval;
}

} // namespace

LinuxSensorManager::LinuxSensorManager() :
	fIsFed(),
	fUsesSDLSensors(false),
	fAccelerometerFrequency(kDefaultFrequency),
	fGyroscopeFrequency(kDefaultFrequency),
	fLocationThreshold(0.0),
	fLocationAccuracy(0.0),
	fLastAccelerometerRead(kNever),
	fGyroscopeRates(),
	fGyroscopeTime(0.0),
	fDeliveredGyroscopeTime(kNever),
	fLastGyroscopePoll(kNever),
	fHasGyroscopeSample(false),
	fHasDeliveredLocation(false),
	fIsLocationPaused(false),
	fHasFix(false),
	fLastFix(),
	fLastLatitude(0.0),
	fLastLongitude(0.0)
{
}

LinuxSensorManager::~LinuxSensorManager()
{
	CloseSDLSensors(fAccelerometers);
	CloseSDLSensors(fGyroscopes);
}

int
LinuxSensorManager::KeyForName(const char* name)
{
	// A name's position is its key, so this order has to match the key constants.
	static const char* const kNames[kNumKeys] = { "Orientation", "Accelerometer", "Gyroscope", "Location", "Heading" };
	for (int key = 0; name && key < kNumKeys; key++)
	{
		if (strcmp(kNames[key], name) == 0) { return key; }
	}
	return -1;
}

void
LinuxSensorManager::UseSDLSensors()
{
	// Only sets the flag. The sensors are opened in Start, so this has to come before the first
	// observer is added.
	fUsesSDLSensors = true;
}

void
LinuxSensorManager::StopUsingSDLSensors()
{
	// The observers stay registered, so samples handed to the On methods still reach them.
	CloseSDLSensors(fAccelerometers);
	CloseSDLSensors(fGyroscopes);
	fUsesSDLSensors = false;
}

bool
LinuxSensorManager::IsAvailable(int key) const
{
	if (!IsKey(key)) { return false; }
	if (fIsFed[key]) { return true; }
	if (!fUsesSDLSensors || (key != kAccelerometer && key != kGyroscope)) { return false; }

	SDL_SensorType type = key == kAccelerometer ? SDL_SENSOR_ACCEL : SDL_SENSOR_GYRO;
	for (int i = 0; i < SDL_NumSensors(); i++)
	{
		if (SDL_SensorGetDeviceType(i) == type) { return true; }
	}
	return false;
}

void
LinuxSensorManager::AddObserver(const void* observer, int key)
{
	if (!IsKey(key) || !observer) { return; }
	// Taken before the insert, so that only the step from no observers to one starts the sensor.
	bool isFirst = fObservers[key].empty();
	fObservers[key].insert(observer);
	if (isFirst) { Start(key); }
}

void
LinuxSensorManager::RemoveObserver(const void* observer, int key)
{
	if (!IsKey(key) || fObservers[key].erase(observer) == 0) { return; }
	if (fObservers[key].empty()) { Stop(key); }
}

void
LinuxSensorManager::Start(int key)
{
	switch (key)
	{
		case kAccelerometer:
			fAccelerometerFilter.Reset();
			fLastAccelerometerRead = kNever;
			OpenSDLSensors(SDL_SENSOR_ACCEL, fAccelerometers);
			break;
		case kGyroscope:
			fHasGyroscopeSample = false;
			// Without this, the first event after a time without observers would carry that whole
			// gap as its delta time.
			fDeliveredGyroscopeTime = kNever;
			fLastGyroscopePoll = kNever;
			OpenSDLSensors(SDL_SENSOR_GYRO, fGyroscopes);
			break;
		case kLocation:
			// Lets the next fix through however close it is to the last one delivered.
			fHasDeliveredLocation = false;
			break;
		default:
			break;
	}
}

void
LinuxSensorManager::Stop(int key)
{
	if (key == kAccelerometer) { CloseSDLSensors(fAccelerometers); }
	if (key == kGyroscope) { CloseSDLSensors(fGyroscopes); }
}

void
LinuxSensorManager::OpenSDLSensors(int type, std::vector<_SDL_Sensor*>& sensors)
{
	if (!fUsesSDLSensors) { return; }
	for (int i = 0; i < SDL_NumSensors(); i++)
	{
		if (SDL_SensorGetDeviceType(i) != type) { continue; }
		SDL_Sensor* sensor = SDL_SensorOpen(i);
		if (sensor) { sensors.push_back(sensor); }
	}
}

void
LinuxSensorManager::CloseSDLSensors(std::vector<_SDL_Sensor*>& sensors)
{
	for (SDL_Sensor* sensor : sensors) { SDL_SensorClose(sensor); }
	sensors.clear();
}

void
LinuxSensorManager::OnAccelerometerSample(Runtime& runtime, const double raw[3], double timeSeconds)
{
	if (!HasObservers(kAccelerometer)) { return; }

	AccelerometerFilter::Reading reading;
	if (!fAccelerometerFilter.AddSample(raw, timeSeconds, reading)) { return; }
	AccelerometerEvent event(reading.gravity, reading.instant, reading.raw, reading.isShake, reading.deltaTime);
	runtime.DispatchEvent(event);
}

void
LinuxSensorManager::OnGyroscopeSample(const double rates[3], double timeSeconds)
{
	if (!HasObservers(kGyroscope)) { return; }
	memcpy(fGyroscopeRates, rates, sizeof(fGyroscopeRates));
	// Overwrites a sample still waiting, so only the newest one before a due poll is sent.
	fGyroscopeTime = timeSeconds;
	fHasGyroscopeSample = true;
}

void
LinuxSensorManager::OnLocation(Runtime& runtime, double latitude, double longitude, double altitude,
	double accuracy, double speed, double direction, double time)
{
	if (!HasObservers(kLocation) || fIsLocationPaused) { return; }

	// A map showing the user follows every fix, whatever the threshold.
	fHasFix = true;
	fLastFix = Fix{ latitude, longitude, altitude, accuracy, speed, time };
	// Measured from the last delivered fix, not the last received one, so slow movement adds up:
	// with a threshold of 10, a fix 6 metres away is dropped and a later one 12 metres away is
	// sent.
	bool isNear = fHasDeliveredLocation && fLocationThreshold > 0.0
		&& Distance(fLastLatitude, fLastLongitude, latitude, longitude) < fLocationThreshold;
	if (isNear) { return; }

	fHasDeliveredLocation = true;
	fLastLatitude = latitude;
	fLastLongitude = longitude;
	LocationEvent event(latitude, longitude, altitude, accuracy, speed, direction, time);
	runtime.DispatchEvent(event);
}

bool
LinuxSensorManager::GetLastFix(Fix& out) const
{
	// Leaves out untouched when there has been no fix.
	if (fHasFix) { out = fLastFix; }
	return fHasFix;
}

void
LinuxSensorManager::OnHeading(Runtime& runtime, double geographic, double magnetic)
{
	if (!HasObservers(kHeading)) { return; }
	HeadingEvent event(geographic, magnetic);
	runtime.DispatchEvent(event);
}

void
LinuxSensorManager::ReadSDLSensors(Runtime& runtime, double nowSeconds)
{
	float data[3] = { 0.0f, 0.0f, 0.0f };
	if (!fAccelerometers.empty() && IsDue(nowSeconds, fLastAccelerometerRead, fAccelerometerFrequency))
	{
		// Set before the read, so a failed read also waits a full interval before the next try.
		fLastAccelerometerRead = nowSeconds;
		if (SDL_SensorGetData(fAccelerometers.front(), data, 3) == 0)
		{
			// SDL reads metres per second squared; the engine speaks in g.
			double raw[3] = { data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY };
			OnAccelerometerSample(runtime, raw, nowSeconds);
		}
	}
	// Read on each call without a rate check, as Poll limits how often the stored sample is sent.
	if (!fGyroscopes.empty() && SDL_SensorGetData(fGyroscopes.front(), data, 3) == 0)
	{
		double rates[3] = { data[0], data[1], data[2] };
		OnGyroscopeSample(rates, nowSeconds);
	}
}

void
LinuxSensorManager::Poll(Runtime& runtime, double nowSeconds)
{
	if (!fAccelerometers.empty() || !fGyroscopes.empty())
	{
		// Has to precede the reads, because it refreshes the values that SDL_SensorGetData
		// returns.
		SDL_SensorUpdate();
		ReadSDLSensors(runtime, nowSeconds);
	}

	if (!HasObservers(kGyroscope) || !IsDue(nowSeconds, fLastGyroscopePoll, fGyroscopeFrequency)) { return; }
	fLastGyroscopePoll = nowSeconds;
	// An unchanged sample time means this sample was already handled, so it is not sent twice.
	if (!fHasGyroscopeSample || fGyroscopeTime == fDeliveredGyroscopeTime) { return; }

	// The first sample after switching on only marks the time.
	double previous = fDeliveredGyroscopeTime;
	fDeliveredGyroscopeTime = fGyroscopeTime;
	if (previous == kNever) { return; }
	// The delta runs between delivered samples, not polls: samples at 2.00 and 2.02 seconds give
	// 0.02, and samples skipped in between are covered by it.
	GyroscopeEvent event(fGyroscopeRates[0], fGyroscopeRates[1], fGyroscopeRates[2], fGyroscopeTime - previous);
	runtime.DispatchEvent(event);
}

} // namespace Kav
