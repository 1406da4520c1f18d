#ifndef Kav_LinuxSensorManager_H
#define Kav_LinuxSensorManager_H

#include "Kav_AccelerometerFilter.h"

#include <set>
#include <vector>

struct _SDL_Sensor;

namespace Kav
{

class Runtime;

// Shares the motion and location sources among their users: a source runs
// from its first observer to its last. Samples come from SDL's sensors where
// the machine has them, and from the host's feed (the only source of
// locations and headings here); a source without observers drops them.
class LinuxSensorManager
{
	public:
		enum Key
		{
			kOrientation = 0,
			kAccelerometer,
			kGyroscope,
			kLocation,
			kHeading,

			kNumKeys
		};

		// Samples per second until the game sets a rate: every frame at 60 fps.
		static const unsigned int kDefaultFrequency = 60;

	public:
		LinuxSensorManager();
		~LinuxSensorManager();

		LinuxSensorManager(const LinuxSensorManager&) = delete;
		LinuxSensorManager& operator=(const LinuxSensorManager&) = delete;

	public:
		// -1 for a name that is not a key.
		static int KeyForName(const char* name);

		// Whether anything can deliver samples of that key.
		bool IsAvailable(int key) const;
		// The feed will deliver samples of that key.
		void SetFedKey(int key)
		{
			if (IsKey(key)) { fIsFed[key] = true; }
		}
		// SDL's sensor subsystem is up: its sensors count and are read.
		void UseSDLSensors();
		// Before SDL's sensor subsystem goes: closes what is open.
		void StopUsingSDLSensors();

		void AddObserver(const void* observer, int key);
		void RemoveObserver(const void* observer, int key);
		bool HasObservers(int key) const { return IsKey(key) && !fObservers[key].empty(); }

		void SetAccelerometerFrequency(unsigned int hz) { fAccelerometerFrequency = hz; }
		void SetGyroscopeFrequency(unsigned int hz) { fGyroscopeFrequency = hz; }
		// Paused, locations are dropped as a stopped source drops them (the
		// app suspended without background location).
		void SetLocationPaused(bool paused) { fIsLocationPaused = paused; }
		// Metres a new location must be away from the last delivered one.
		void SetLocationThreshold(double meters) { fLocationThreshold = meters; }
		void SetLocationAccuracy(double meters) { fLocationAccuracy = meters; }
		double GetLocationAccuracy() const { return fLocationAccuracy; }

	public:
		// A sample in g, as a sensor delivers it.
		void OnAccelerometerSample(Runtime& runtime, const double raw[3], double timeSeconds);
		// The latest rotation rates in radians per second; Poll delivers them.
		void OnGyroscopeSample(const double rates[3], double timeSeconds);
		void OnLocation(Runtime& runtime, double latitude, double longitude, double altitude,
			double accuracy, double speed, double direction, double time);
		struct Fix
		{
				double latitude, longitude, altitude, accuracy, speed, time;
		};
		// The newest location that reached an observer; false before any.
		bool GetLastFix(Fix& out) const;
		void OnHeading(Runtime& runtime, double geographic, double magnetic);
		// Once per frame: reads SDL's sensors and delivers at most one
		// gyroscope event per gyroscope interval.
		void Poll(Runtime& runtime, double nowSeconds);

	private:
		static bool IsKey(int key) { return key >= 0 && key < kNumKeys; }
		void Start(int key);
		void Stop(int key);
		void OpenSDLSensors(int type, std::vector<_SDL_Sensor*>& sensors);
		void CloseSDLSensors(std::vector<_SDL_Sensor*>& sensors);
		void ReadSDLSensors(Runtime& runtime, double nowSeconds);

	private:
		std::set<const void*> fObservers[kNumKeys];
		bool fIsFed[kNumKeys];
		bool fUsesSDLSensors;
		std::vector<_SDL_Sensor*> fAccelerometers;
		std::vector<_SDL_Sensor*> fGyroscopes;
		unsigned int fAccelerometerFrequency;
		unsigned int fGyroscopeFrequency;
		double fLocationThreshold;
		double fLocationAccuracy;
		AccelerometerFilter fAccelerometerFilter;
		double fLastAccelerometerRead;
		// The newest gyroscope sample, and the one the last event came from.
		double fGyroscopeRates[3];
		double fGyroscopeTime;
		double fDeliveredGyroscopeTime;
		double fLastGyroscopePoll;
		bool fHasGyroscopeSample;
		bool fHasDeliveredLocation;
		bool fIsLocationPaused;
		bool fHasFix;
		Fix fLastFix;
		double fLastLatitude;
		double fLastLongitude;
};

} // namespace Kav

#endif
