// Sees that a run asked to end does end: it stops Lua code that keeps the
// game's thread from ending its frame, and ends the process when that does
// not help or when the end is asked for again.
//
// State kept across calls: the count of end requests, a process-wide count
// that the signal handlers raise, the pipe that wakes the watchdog (a byte
// for each note), made once with the handlers, and the temporary folder a
// forced end removes; per watchdog, its thread, the game's thread, the count
// of the game thread's progress notes, the time it last took the window's
// events (both written by the game's thread only) and the window's X ids.
// Owner: the host, one for its run, which starts it before the first frame
// and finishes it at the end of its ending.
//
// Between calls: the thread runs from Start until Finish, which also runs
// when the game's thread ends the process, and alone keeps the deadline,
// reads the window's events (until LetGoOfWindow, under fWindowMutex) and
// ends the process by force. A deadline is kept only once the end was asked
// for, and moves kStopAfter on with every progress note and every stop; the
// count of stops since the last progress note never passes kStopsBeforeEnd.

#include "Kav_LinuxRunWatchdog.h"

#include "Kav_File.h"
#include "Kav_Log.h"
#include "Kav_LuaInterrupt.h"
#include "Kav_ThreadEndHooks.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace Kav
{

namespace
{

using Clock = std::chrono::steady_clock;

// Long enough for a slow frame on a loaded machine, or an applicationExit
// listener saving the game, to end on its own; short enough that a person
// who pressed Ctrl-C or closed the window is not left waiting (desktops offer
// to force a silent window closed after about five seconds).
const Clock::duration kStopAfter = std::chrono::seconds(3);
// The game's thread has not taken the window's events for this long: the
// close request may wait there unseen.
const Clock::duration kUnansweredAfter = std::chrono::seconds(1);
const int kWindowPollMs = 250;
// Stops tried before the process is ended by force: a second one stops code
// that the first one's error reached while it was unwinding (an
// applicationExit listener after a stopped frame).
const int kStopsBeforeEnd = 2;
// The status of a run ended by force, as of one that ended on an error.
const int kForcedEndStatus = 1;

// Stops the Lua code running on the thread it is sent to, the game's. The
// signal is ignored by default and nothing else in the process uses it.
const int kStopSignal = SIGURG;

const char kEndNote = 'e';
const char kProgressNote = 'p';
const char kFinishNote = 'f';

// Raised by signal handlers and threads alike, one of which may interrupt
// another.
std::atomic<int> sEndRequests(0);
static_assert(ATOMIC_INT_LOCK_FREE == 2, "the count is raised from signal handlers");
int sWakePipe[2] = { -1, -1 };
// Set before the watchdog's thread starts, read only by it.
std::string sTemporaryDirectory;

void
Note(char note)
{
	if (sWakePipe[1] < 0) { return; }
	int saved = errno;
	// A full pipe already holds a note that wakes the watchdog.
	ssize_t written = write(sWakePipe[1], &note, 1);
	(void)written;
	errno = saved;
}

// A signal a process sends again within this time is the same request:
// timeout(1) passes its SIGTERM on to the game and then to its whole process
// group, so the game gets it twice for one request.
const int64_t kRepeatWithinNs = 1000 * 1000 * 1000;
std::atomic<int> sLastSignal(0);
std::atomic<int> sLastSender(0);
std::atomic<int64_t> sLastSignalAt(0);
static_assert(ATOMIC_LLONG_LOCK_FREE == 2, "the time is written from signal handlers");

int64_t Now();

// Async-signal-safe: a sender's copy of the same signal within
// kRepeatWithinNs only wakes the watchdog. A signal from the terminal
// (Ctrl-C) names no sender and always counts.
void
OnEndSignal(int signal, siginfo_t* info, void*)
{
	int64_t now = Now();
	int sender = (info && info->si_code == SI_USER) ? (int)info->si_pid : 0;
	bool isRepeat = sender != 0 && sLastSignal.load() == signal && sLastSender.load() == sender
		&& now - sLastSignalAt.load() < kRepeatWithinNs;
	sLastSignal = signal;
	sLastSender = sender;
	sLastSignalAt = now;
	if (isRepeat)
	{
		Note(kEndNote);
		return;
	}
	LinuxRunWatchdog::RequestEnd();
}

void
OnStopSignal(int)
{
	LuaInterrupt::StopRunningCode();
}

void
Install(int signal, void (*handler)(int), int flags)
{
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = handler;
	action.sa_flags = flags;
	sigemptyset(&action.sa_mask);
	sigaction(signal, &action, nullptr);
}

void
InstallWithInfo(int signal, void (*handler)(int, siginfo_t*, void*))
{
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_sigaction = handler;
	action.sa_flags = SA_SIGINFO;
	sigemptyset(&action.sa_mask);
	sigaction(signal, &action, nullptr);
}

int64_t
Now()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// How long the watchdog may sleep: until the deadline while the run ends,
// and no longer than the next look at the window's events when it watches a
// window; -1 for as long as no note comes.
int
WaitMilliseconds(bool isEnding, Clock::time_point deadline, bool watchesWindow)
{
	int timeout = -1;
	if (isEnding)
	{
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
		timeout = (int)std::max<long long>(0, (long long)left + 1);
	}
	if (watchesWindow) { timeout = timeout < 0 ? kWindowPollMs : std::min(timeout, kWindowPollMs); }
	return timeout;
}

// Sleeps until a note comes or the time is up, then takes every note: each
// only wakes the watchdog, which looks at the state itself.
void
WaitForNotes(int timeout)
{
	struct pollfd wake = { sWakePipe[0], POLLIN, 0 };
	poll(&wake, 1, timeout);
	char notes[64];
	while (read(sWakePipe[0], notes, sizeof(notes)) > 0) {}
}

struct CloseRequest
{
		unsigned long window;
		unsigned long protocols;
		unsigned long deleteWindow;
};

Bool
IsCloseRequest(Display*, XEvent* event, XPointer argument)
{
	const CloseRequest* request = reinterpret_cast<const CloseRequest*>(argument);
	const XClientMessageEvent& message = event->xclient;
	return event->type == ClientMessage && message.window == request->window && message.message_type == request->protocols
		&& message.format == 32 && (unsigned long)message.data.l[0] == request->deleteWindow;
}

} // namespace

LinuxRunWatchdog::LinuxRunWatchdog() :
	fGameThread(pthread_self()),
	fIsFinishing(false),
	fProgress(0),
	fLastPump(0),
	fDisplay(nullptr),
	fWindow(0),
	fProtocolsAtom(0),
	fDeleteWindowAtom(0)
{
}

LinuxRunWatchdog::~LinuxRunWatchdog()
{
	Finish();
}

void
LinuxRunWatchdog::InstallSignalHandlers()
{
	if (sWakePipe[0] < 0 && pipe2(sWakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
	{
		sWakePipe[0] = sWakePipe[1] = -1;
	}
	InstallWithInfo(SIGINT, OnEndSignal);
	InstallWithInfo(SIGTERM, OnEndSignal);
	// The stop comes at any point of the game's work: what it interrupts
	// carries on.
	Install(kStopSignal, OnStopSignal, SA_RESTART);
}

void
LinuxRunWatchdog::RequestEnd()
{
	sEndRequests++;
	Note(kEndNote);
}

bool
LinuxRunWatchdog::IsEndRequested()
{
	return sEndRequests != 0;
}

void
LinuxRunWatchdog::SetTemporaryDirectory(const std::string& path)
{
	sTemporaryDirectory = path;
}

void
LinuxRunWatchdog::Start(SDL_Window* window)
{
	if (fThread.joinable() || sWakePipe[0] < 0) { return; }
	fGameThread = pthread_self();
	fLastPump = Now();

	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
	{
		Display* display = info.info.x11.display;
		fDisplay = display;
		fWindow = info.info.x11.window;
		fProtocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
		fDeleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
	}
	fThread = std::thread(&LinuxRunWatchdog::Watch, this);
	// The game's thread ending the process (os.exit) stops the watchdog
	// before the window's display can go.
	ThreadEndHooks::Add(&FinishAtThreadEnd, this);
}

void
LinuxRunWatchdog::NoteWindowPump()
{
	fLastPump.store(Now(), std::memory_order_relaxed);
}

void
LinuxRunWatchdog::NoteProgress()
{
	LuaInterrupt::EndStop();
	fProgress++;
	Note(kProgressNote);
}

void
LinuxRunWatchdog::LetGoOfWindow()
{
	std::lock_guard<std::mutex> lock(fWindowMutex);
	fDisplay = nullptr;
}

void
LinuxRunWatchdog::Finish()
{
	if (!fThread.joinable()) { return; }
	ThreadEndHooks::Remove(&FinishAtThreadEnd, this);
	fIsFinishing = true;
	Note(kFinishNote);
	fThread.join();
}

void
LinuxRunWatchdog::FinishAtThreadEnd(void* context)
{
	static_cast<LinuxRunWatchdog*>(context)->Finish();
}

// Runs on the watchdog's thread while the game's thread goes on: only what
// does not need that thread, nor Lua, nor the window. The game's buffered
// output is flushed when nobody holds it.
void
LinuxRunWatchdog::ForceEnd(const char* why)
{
	Kav_Log("ERROR: %s: the process ends now, without finishing the game's ending", why);
	if (ftrylockfile(stdout) == 0)
	{
		fflush_unlocked(stdout);
		funlockfile(stdout);
	}
	fflush(stderr);
	if (!sTemporaryDirectory.empty()) { Kav_DeleteDirectory(sTemporaryDirectory.c_str()); }
	_exit(kForcedEndStatus);
}

bool
LinuxRunWatchdog::IsPumpLate() const
{
	return Now() - fLastPump.load(std::memory_order_relaxed)
		> std::chrono::duration_cast<std::chrono::nanoseconds>(kUnansweredAfter).count();
}

bool
LinuxRunWatchdog::TakeCloseRequest()
{
	// Xlib serves threads one at a time: the game's thread may pump the same
	// display meanwhile. Only the close request is taken out of the queue;
	// every other event waits there for SDL.
	CloseRequest request = { fWindow, fProtocolsAtom, fDeleteWindowAtom };
	XEvent event;
	return XCheckIfEvent(static_cast<Display*>(fDisplay.load()), &event, IsCloseRequest, reinterpret_cast<XPointer>(&request));
}

void
LinuxRunWatchdog::Watch()
{
	bool isEnding = false;
	unsigned progress = fProgress;
	int stops = 0;
	Clock::time_point deadline;
	while (!fIsFinishing)
	{
		WaitForNotes(WaitMilliseconds(isEnding, deadline, fDisplay.load() != nullptr));
		if (fIsFinishing) { return; }

		Clock::time_point now = Clock::now();
		if (!isEnding && IsPumpLate())
		{
			std::lock_guard<std::mutex> lock(fWindowMutex);
			if (fDisplay && TakeCloseRequest())
			{
				Kav_Log("The window is asked to close while the game does not answer");
				RequestEnd();
			}
		}
		if (sEndRequests > 1) { ForceEnd("the game was asked again to end"); }
		if (!isEnding && IsEndRequested())
		{
			isEnding = true;
			deadline = now + kStopAfter;
		}
		if (progress != fProgress)
		{
			progress = fProgress;
			stops = 0;
			deadline = now + kStopAfter;
		}
		if (!isEnding || now < deadline) { continue; }

		int seconds = (int)std::chrono::duration_cast<std::chrono::seconds>(kStopAfter).count();
		if (stops == kStopsBeforeEnd)
		{
			char why[128];
			snprintf(why, sizeof(why), "the game has not ended %d seconds after its Lua code was stopped twice", seconds);
			ForceEnd(why);
		}
		Kav_Log("WARNING: the game has not ended %d seconds after it was asked to end: its Lua code is stopped", seconds);
		pthread_kill(fGameThread, kStopSignal);
		stops++;
		deadline = now + kStopAfter;
	}
}

} // namespace Kav
