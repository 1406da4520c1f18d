#ifndef Kav_MSuspendCounter_H
#define Kav_MSuspendCounter_H

namespace Kav
{

// The counted suspend of the one running the game (the runtime), for callers
// that cover it for a while and must nest: only the first suspend stops it
// and only the last resume starts it again; a resume with none counted does
// nothing.
class MSuspendCounter
{
	public:
		// sendApplicationEvents: the game hears the application's suspend
		// and resume events.
		virtual void SuspendCounted(bool sendApplicationEvents) = 0;
		virtual void ResumeCounted(bool sendApplicationEvents) = 0;

	protected:
		~MSuspendCounter() {}
};

} // namespace Kav

#endif
