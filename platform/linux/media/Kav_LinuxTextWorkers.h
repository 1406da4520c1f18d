#ifndef Kav_LinuxTextWorkers_H
#define Kav_LinuxTextWorkers_H

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <thread>
#include <vector>

namespace Kav
{

class LinuxTextBitmap;
class LinuxTextLayout;

// The texts changed in a frame, laid out and rendered by a thread of their
// own while the game goes on, and by the game's thread itself once it needs
// one nobody has started: it then takes a run of them instead of sleeping
// until the layout thread gets there, which a busy machine may run late. It
// waits only for a text the layout thread is on. Each side has its own
// layout (Pango's font maps are per thread).
//
// One side lays texts out at a time: while the game's thread lays out its
// run, the layout thread starts none. Texts laid out side by side cost
// either thread half as much again each, or more (the drawing library draws
// glyphs under one process-wide lock and the font code shares more), so
// more threads were no faster (measured with 1,000 changed texts a frame:
// two layout threads no faster than one, four slower), and a run laid out
// in one go costs the game's thread what it costs the layout thread.
//
// The thread starts with the first texts handed over and stops when the
// thread that handed them over ends, exit() on it included, before any exit
// handler empties the font caches under them (ThreadEndHooks).
//
// State, under fMutex: fQueue from fNext on holds the bitmaps handed over and
// not taken yet, in order, with holes where one was taken out of turn or
// withdrawn; each such bitmap is pending and knows its slot. A bitmap taken
// (by either thread) is pending with no slot until its Prepare ends. Before
// fNext there are only taken slots and holes. While fOwnerIsPreparing the
// layout thread takes nothing.
class LinuxTextWorkers
{
	public:
		LinuxTextWorkers();
		~LinuxTextWorkers();

		LinuxTextWorkers(const LinuxTextWorkers&) = delete;
		LinuxTextWorkers& operator=(const LinuxTextWorkers&) = delete;

	public:
		// Adds the bitmaps (each told what to expect, none pending) to the
		// work and returns at once; may be called again before they are
		// done. The calling thread is the one that later helps.
		void Prepare(LinuxTextBitmap* const* bitmaps, size_t count);
		// Returns once the pending bitmap is prepared. The thread that
		// handed it over lays it out itself, with a run of those after it,
		// when nobody has started it, and lays out a run of those waiting
		// while the layout thread finishes it.
		void Finish(LinuxTextBitmap& bitmap);
		// Takes a pending bitmap back without preparing it, unless a thread
		// already started it: that one is finished first.
		void Withdraw(LinuxTextBitmap& bitmap);
		void Stop();

	private:
		static void StopAtThreadEnd(void* workers);
		void Start();
		void Run();
		// The next bitmap in turn, marked taken; null when none waits.
		LinuxTextBitmap* TakeNext();
		// Takes the bitmaps waiting from the slot on into run, at most
		// kRunLength of them; how many.
		size_t TakeRun(size_t from, LinuxTextBitmap** run);
		// Prepares the run on the handing thread; unlocks meanwhile.
		void PrepareRun(LinuxTextBitmap* const* run, size_t count, std::unique_lock<std::mutex>& lock);

	private:
		// The most bitmaps the handing thread takes at once: enough that
		// its caches stay warm and it rarely meets the layout thread's
		// current text, few enough that a text read in the middle of a
		// frame does not hold the game up for long.
		static constexpr size_t kRunLength = 64;

	private:
		std::thread fThread;
		std::mutex fMutex;
		// The layout thread waits here for work, the others for a bitmap
		// the layout thread was preparing.
		std::condition_variable fQueued;
		std::condition_variable fPrepared;
		std::vector<LinuxTextBitmap*> fQueue;
		size_t fNext;
		// Threads waiting on fPrepared.
		int fWaiting;
		bool fStopping;
		// The handing thread is laying bitmaps out: the layout thread starts
		// none meanwhile.
		bool fOwnerIsPreparing;
		// The thread that hands bitmaps over, and its own layout, made
		// there on first need and freed there by Stop.
		std::thread::id fOwner;
		std::unique_ptr<LinuxTextLayout> fOwnerLayout;
};

} // namespace Kav

#endif
