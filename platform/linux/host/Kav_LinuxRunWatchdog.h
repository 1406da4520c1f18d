#ifndef Kav_LinuxRunWatchdog_H
#define Kav_LinuxRunWatchdog_H

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <thread>

struct SDL_Window;

namespace Kav
{

// Sees that a run asked to end does end. SIGINT, SIGTERM and the window's
// close request ask the run to end after its frame. When the game's thread
// has not come to the end of that frame kStopAfter later (a listener that
// loops for ever), the watchdog stops the Lua code running there
// (LuaInterrupt): the code raises "interrupted!", reported as any Lua error
// is, and the run ends as it was asked to. It stops it again each kStopAfter
// that passes without the run moving on. While the game's thread does not
// take the window's events, the watchdog itself looks for the window's close
// request, which nobody else would see.
class LinuxRunWatchdog
{
	public:
		LinuxRunWatchdog();
		~LinuxRunWatchdog();

		LinuxRunWatchdog(const LinuxRunWatchdog&) = delete;
		LinuxRunWatchdog& operator=(const LinuxRunWatchdog&) = delete;

	public:
		// SIGINT and SIGTERM ask the run to end; the handler that stops Lua
		// code is installed too. Before any other thread starts.
		static void InstallSignalHandlers();
		// Async-signal-safe.
		static void RequestEnd();
		static bool IsEndRequested();

		// Starts watching, on the game's thread (the one running Lua). The
		// window is null headless.
		void Start(SDL_Window* window);
		// The game's thread took the window's events.
		void NoteWindowPump();
		// The game's thread finished what it was doing when the end was asked
		// (the frame): a stop in progress ends, and the rest of the ending has
		// a bound of its own.
		void NoteProgress();
		// Stops watching: after the last Lua code ran, before the window goes.
		void Finish();

	private:
		void Watch();
		// Takes the window's close request out of its events, if it is there.
		bool TakeCloseRequest();
		bool IsPumpLate() const;
		static void FinishAtThreadEnd(void* context);

	private:
		std::thread fThread;
		pthread_t fGameThread;
		std::atomic<bool> fIsFinishing;
		std::atomic<unsigned> fProgress;
		std::atomic<int64_t> fLastPump;
		// The window's X display and ids, when the window is on X.
		void* fDisplay;
		unsigned long fWindow;
		unsigned long fProtocolsAtom;
		unsigned long fDeleteWindowAtom;
};

} // namespace Kav

#endif
