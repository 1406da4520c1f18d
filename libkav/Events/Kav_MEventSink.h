#ifndef Kav_MEventSink_H
#define Kav_MEventSink_H

#include <stdint.h>

namespace Kav
{

class Display;
class MEvent;
class Task;

// Where a subsystem sends the events it produces. The runtime implements it
// and hands it down, so that producers below the runtime never include it.
class MEventSink
{
	public:
		// Delivers the event to its Lua listeners now, inside the runtime's bracket.
		virtual void DispatchEvent(const MEvent& event) = 0;
		// Takes ownership: the task runs on the main thread at the next
		// frame boundary.
		virtual void PostTask(Task* task) = 0;

		// What events read while they are dispatched: the display their
		// points and targets belong to, the frame being run (from 1) and the
		// runtime's time in ms.
		virtual Display& GetDisplay() const = 0;
		virtual uint32_t GetFrameCount() const = 0;
		virtual double GetElapsedMS() const = 0;

	protected:
		~MEventSink() {}
};

} // namespace Kav

#endif
