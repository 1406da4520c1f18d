#ifndef Kav_LinuxTextWorkers_H
#define Kav_LinuxTextWorkers_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <thread>
#include <vector>

namespace Kav
{

class LinuxTextBitmap;
class LinuxTextLayout;

// The threads (ThreadCount: one) that lay out and render the texts changed
// in a frame, each with its own layout (Pango's font maps are per thread).
// The threads start with the first texts handed over and stop when the thread
// that handed them over ends, exit() on it included, before any exit handler
// empties the font caches under them (ThreadEndHooks).
class LinuxTextWorkers
{
	public:
		LinuxTextWorkers();
		~LinuxTextWorkers();

		LinuxTextWorkers(const LinuxTextWorkers&) = delete;
		LinuxTextWorkers& operator=(const LinuxTextWorkers&) = delete;

	public:
		// Adds the bitmaps (each told what to expect) to the threads' work
		// and returns at once; may be called again before they are done.
		// The game's thread goes on, and a bitmap it touches first waits
		// for its own preparation.
		void Prepare(LinuxTextBitmap* const* bitmaps, size_t count);
		// Returns when every bitmap handed over is done.
		void Finish();
		void Stop();

	private:
		static void StopAtThreadEnd(void* workers);
		void Start();
		void Run();

	private:
		std::vector<std::thread> fThreads;
		std::mutex fMutex;
		std::condition_variable fChanged;
		// The bitmaps handed over and not yet taken, in order.
		std::deque<LinuxTextBitmap*> fQueue;
		// Threads preparing what they took.
		size_t fBusy;
		bool fStopping;
};

} // namespace Kav

#endif
