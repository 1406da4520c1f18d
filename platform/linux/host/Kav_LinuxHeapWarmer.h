#ifndef Kav_LinuxHeapWarmer_H
#define Kav_LinuxHeapWarmer_H

#include <stddef.h>

namespace Kav
{

// The first write to a page of fresh heap costs a fault, and under a
// virtual machine a far dearer one on the host as well: making a scene of
// a few hundred objects spent more of the game thread's time in these than
// in making them. At start the game's thread takes a block of the heap
// without writing to it and hands it to a thread of its own, which writes
// one byte of each page and gives the block back to the heap: the game's
// first allocations are then served from pages already in memory, and the
// game's thread never waits for that thread (until then it is served above
// the block, as before).
class LinuxHeapWarmer
{
	public:
		// Once per process, from the thread whose heap is to be warmed (the
		// game's); later calls do nothing. The thread is joined at exit.
		static void Start(size_t bytes);
};

} // namespace Kav

#endif
