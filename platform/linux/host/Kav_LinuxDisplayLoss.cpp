// The loss of the window's X display, answered by ending the run.
//
// State kept across calls: one process-wide flag, set once the loss was
// seen. Owner: the process; the window sets the handlers on its display.
//
// Between calls: Xlib calls OnIOError, then the display's exit handler, on
// the thread whose call found the loss, with the display's user lock taken
// and its inner lock let go; the exit handler gives back the one and takes
// the other again, as the calling Xlib function expects, so that its caller
// returns and every other thread's call on the display goes on, failing.

#include "Kav_LinuxDisplayLoss.h"

#include "Kav_LinuxRunWatchdog.h"
#include "Kav_Log.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <atomic>

namespace Kav
{

namespace
{

std::atomic<bool> sIsLost(false);

int
OnIOError(Display* display)
{
	if (sIsLost.exchange(true)) { return 0; }
	Kav_Log("ERROR: the connection to the display server %s is lost: the game ends", DisplayString(display));
	LinuxRunWatchdog::RequestEnd();
	return 0;
}

// In place of Xlib's exit(): the display stays marked as failed, so its
// calls answer at once from now on.
void
OnIOErrorExit(Display* display, void*)
{
	XUnlockDisplay(display);
	LockDisplay(display);
}

} // namespace

void
LinuxDisplayLoss::Watch(void* display)
{
	if (!display) { return; }
	XSetIOErrorHandler(&OnIOError);
	XSetIOErrorExitHandler(static_cast<Display*>(display), &OnIOErrorExit, nullptr);
}

bool
LinuxDisplayLoss::IsLost()
{
	return sIsLost.load();
}

} // namespace Kav
