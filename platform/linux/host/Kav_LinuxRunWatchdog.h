#ifndef Kav_LinuxRunWatchdog_H
#define Kav_LinuxRunWatchdog_H

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;

namespace Kav
{

// Sees that a run asked to end does end. SIGINT, SIGTERM and the window's
// close request ask the run to end after its frame. When the game's thread
// has not come to the end of that frame kStopAfter later (a listener that
// loops for ever), the watchdog stops the Lua code running there
// (LuaInterrupt): the code raises "interrupted!", reported as any Lua error
// is, and the run ends as it was asked to. Some code no stop reaches (a loop
// in a finalizer or in an error handler, the game's own debug hook, a long
// native call): when the run has still not moved on kStopAfter after the
// second stop, or when it is asked to end a second time, the watchdog ends
// the process at once (ForceEnd). While the game's thread does not take the
// window's events, the watchdog itself looks for the window's close request,
// which nobody else would see.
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
		// Async-signal-safe. A second request ends the process at once.
		static void RequestEnd();
		static bool IsEndRequested();
		// The temporary folder a forced end removes, as a normal end would.
		// Before Start.
		static void SetTemporaryDirectory(const std::string& path);

		// Starts watching, on the game's thread (the one running Lua). The
		// window is null headless.
		void Start(SDL_Window* window);
		// The game's thread took the window's events.
		void NoteWindowPump();
		// The game's thread finished what it was doing when the end was asked
		// (the frame): a stop in progress ends, and the rest of the ending has
		// a bound of its own.
		void NoteProgress();
		// Stops looking at the window: after the last Lua code ran, before
		// the window goes. A forced end stays possible until Finish.
		void LetGoOfWindow();
		// Stops watching: the last of the ending; also when the game's thread
		// ends the process.
		void Finish();

	private:
		void Watch();
		// Takes the window's close request out of its events, if it is there.
		bool TakeCloseRequest();
		bool IsPumpLate() const;
		static void FinishAtThreadEnd(void* context);
		// Says why, writes what can still be written and ends the process.
		[[noreturn]] static void ForceEnd(const char* why);

	private:
		std::thread fThread;
		pthread_t fGameThread;
		std::atomic<bool> fIsFinishing;
		std::atomic<unsigned> fProgress;
		std::atomic<int64_t> fLastPump;
		// Held while the watchdog reads the window's events.
		std::mutex fWindowMutex;
		// The window's X display and ids, when the window is on X; null once
		// let go of.
		std::atomic<void*> fDisplay;
		unsigned long fWindow;
		unsigned long fProtocolsAtom;
		unsigned long fDeleteWindowAtom;
};

} // namespace Kav

#endif
