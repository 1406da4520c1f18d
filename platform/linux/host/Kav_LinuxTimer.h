#ifndef Kav_LinuxTimer_H
#define Kav_LinuxTimer_H

#include "Kav_PlatformTimer.h"

namespace Kav
{

class LinuxPlatform;

// The frame timer: it keeps the interval and the running state, and the
// host's frame loop calls the callback once per frame while it runs.
class LinuxTimer : public PlatformTimer
{
	public:
		LinuxTimer(MCallback& callback, const LinuxPlatform& platform);
		virtual ~LinuxTimer();

	public:
		virtual void Start() override { fIsRunning = true; }
		virtual void Stop() override { fIsRunning = false; }
		virtual void SetInterval(uint32_t milliseconds) override;
		virtual bool IsRunning() const override { return fIsRunning; }

	public:
		uint32_t GetInterval() const { return fInterval; }
		// One frame, when the timer runs.
		void Fire();

	private:
		const LinuxPlatform& fPlatform;
		uint32_t fInterval;
		bool fIsRunning;
};

} // namespace Kav

#endif
