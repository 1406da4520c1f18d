#ifndef Kav_LinuxDisplayLoss_H
#define Kav_LinuxDisplayLoss_H

namespace Kav
{

// The loss of the window's X display (its server ended, its connection
// broke). Xlib's own answer is to end the process from whichever call found
// it, inside the event pump and holding the display's lock: the threads that
// wait for that lock never let the process end. Instead the loss is logged
// once and asks the run to end, and every later Xlib call on the display
// fails at once, so the run ends as a normal end would (applicationExit, the
// screenshot of the last frame, the sandbox) with the status of a failure.
class LinuxDisplayLoss
{
	public:
		// For the display the window is on (an X Display*); before any thread
		// but the caller's uses it.
		static void Watch(void* display);
		static bool IsLost();
};

} // namespace Kav

#endif
