#ifndef Kav_LinuxTextWorkers_H
#define Kav_LinuxTextWorkers_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <thread>

namespace Kav
{

class LinuxTextBitmap;
class LinuxTextLayout;

// The thread that lays out and renders the texts changed in a frame, with its
// own layout (Pango's font maps are per thread). One thread: the drawing
// library draws glyphs under one process-wide lock, so more threads mostly
// wait on each other (measured with 1,000 changed texts a frame: two threads
// no faster than one, four slower). It starts with the first texts handed
// over and stops when the thread that handed them over ends, exit() on it
// included, before any exit handler empties the font caches under them
// (ThreadEndHooks).
class LinuxTextWorkers
{
	public:
		LinuxTextWorkers();
		~LinuxTextWorkers();

		LinuxTextWorkers(const LinuxTextWorkers&) = delete;
		LinuxTextWorkers& operator=(const LinuxTextWorkers&) = delete;

	public:
		// Adds the bitmaps (each told what to expect) to the thread's work
		// and returns at once; may be called again before they are done.
		// The game's thread goes on, and a bitmap it touches first waits
		// for its own preparation.
		void Prepare(LinuxTextBitmap* const* bitmaps, size_t count);
		void Stop();

	private:
		static void StopAtThreadEnd(void* workers);
		void Start();
		void Run();

	private:
		std::thread fThread;
		std::mutex fMutex;
		std::condition_variable fChanged;
		// The bitmaps handed over and not yet taken, in order.
		std::deque<LinuxTextBitmap*> fQueue;
		bool fStopping;
};

} // namespace Kav

#endif
