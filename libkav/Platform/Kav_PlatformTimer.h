#ifndef Kav_PlatformTimer_H
#define Kav_PlatformTimer_H

#include <stdint.h>

namespace Kav
{

class MCallback;

// The frame timer the runtime asks its platform for. While running, the
// platform calls the callback once per interval.
class PlatformTimer
{
	public:
		PlatformTimer(MCallback& callback);
		virtual ~PlatformTimer();

		PlatformTimer(const PlatformTimer&) = delete;
		PlatformTimer& operator=(const PlatformTimer&) = delete;

	public:
		virtual void Start() = 0;
		virtual void Stop() = 0;
		virtual void SetInterval(uint32_t milliseconds) = 0;
		virtual bool IsRunning() const = 0;

		// Pacing hints some platforms honour; the engine never needs them.
		virtual void RestoreDisplayLink();
		virtual void SwitchToFastTimer();

	public:
		MCallback& GetCallback() const { return fCallback; }

	protected:
		MCallback& fCallback;
};

} // namespace Kav

#endif
