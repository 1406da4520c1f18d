#ifndef Kav_AccelerometerFilter_H
#define Kav_AccelerometerFilter_H

namespace Kav
{

// Splits accelerometer samples (in g) into gravity and the instant motion,
// and tells shakes apart: gravity follows the raw value slowly
// (0.1 x raw + 0.9 x gravity per axis), the instant value is the rest, and
// an instant value of at least 2 g is a shake, at most one per half second.
class AccelerometerFilter
{
	public:
		struct Reading
		{
				double gravity[3];
				double instant[3];
				double raw[3];
				bool isShake;
				// Seconds since the previous sample.
				double deltaTime;
		};

		static const double kShakeThreshold;
		static const double kShakeInterval;

	public:
		AccelerometerFilter();

	public:
		// False for the first sample after Reset: it moves gravity and marks
		// the time but makes no reading to send.
		bool AddSample(const double raw[3], double timeSeconds, Reading& result);
		// The sensor was switched off: the next sample is a first one again.
		void Reset() { fHasPreviousSample = false; }

	private:
		double fGravity[3];
		double fPreviousTime;
		double fLastShakeTime;
		bool fHasPreviousSample;
		bool fHasShaken;
};

} // namespace Kav

#endif
