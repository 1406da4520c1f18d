#ifndef Kav_LinuxTextWorkers_H
#define Kav_LinuxTextWorkers_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <thread>
#include <vector>

namespace Kav
{

class LinuxTextBitmap;
class LinuxTextLayout;

// A few threads that lay out and render the texts changed in a frame side by
// side, each with its own layout (Pango's font maps are per thread). The
// threads start with the first texts handed over and stop when the thread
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
		// Prepares every bitmap (each told what to expect) on the threads;
		// returns when all are done.
		void Prepare(LinuxTextBitmap* const* bitmaps, size_t count);
		void Stop();

	private:
		static void StopAtThreadEnd(void* workers);
		void Start();
		void Run();
		// Prepares bitmaps of the current batch until none is left.
		void Work(LinuxTextLayout& layout);

	private:
		std::vector<std::thread> fThreads;
		std::mutex fMutex;
		std::condition_variable fChanged;
		// Counts the batches handed over; a thread works once on each.
		uint64_t fBatch;
		size_t fWorking;
		bool fStopping;
		LinuxTextBitmap* const* fBitmaps;
		size_t fCount;
		std::atomic<size_t> fNext;
};

} // namespace Kav

#endif
