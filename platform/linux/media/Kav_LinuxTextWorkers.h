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
		// Starts preparing every bitmap (each told what to expect) on the
		// threads and returns at once: the game's thread goes on drawing,
		// and a bitmap it touches first waits for its own preparation. The
		// bitmaps' storage must stay until Finish.
		void Prepare(LinuxTextBitmap* const* bitmaps, size_t count);
		// Returns when the last batch is done.
		void Finish();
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
