#include "Kav_LinuxHeapWarmer.h"

#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace Kav
{

namespace
{

// State: the warming thread, started at most once per process and joined
// once, at exit; the block it was handed is its own until it frees it.
std::thread* sThread = nullptr;

void
JoinWarmer()
{
	if (sThread && sThread->joinable()) { sThread->join(); }
}

void
Warm(unsigned char* block, size_t bytes)
{
	long page = sysconf(_SC_PAGESIZE);
	size_t step = page > 0 ? (size_t)page : 4096;
	// The block is this thread's until it is freed: any byte may be written.
	for (size_t at = 0; at < bytes; at += step) { static_cast<volatile unsigned char*>(block)[at] = 0; }
	free(block);
}

} // namespace

void
LinuxHeapWarmer::Start(size_t bytes)
{
	static std::once_flag sOnce;
	std::call_once(sOnce, [bytes]
		{
			// Taken on this thread, so that it comes from this thread's heap;
			// freed on the other, it goes back to the same heap.
			unsigned char* block = static_cast<unsigned char*>(malloc(bytes));
			if (!block) { return; }
			sThread = new std::thread(Warm, block, bytes);
			atexit(JoinWarmer); });
}

} // namespace Kav
