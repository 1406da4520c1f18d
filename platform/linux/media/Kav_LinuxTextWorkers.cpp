#include "Kav_LinuxTextWorkers.h"

#include "Kav_LinuxTextBitmap.h"
#include "Kav_LinuxTextLayout.h"
#include "Kav_ThreadEndHooks.h"

#include <memory>
#include <system_error>

namespace Kav
{

namespace
{

// One thread: the drawing library draws glyphs under one process-wide lock,
// so more threads mostly wait on each other (measured with 1,000 changed
// texts a frame: two threads no faster than one, four slower).
size_t
ThreadCount()
{
	return 1;
}

// Bitmaps a thread takes at once: few enough to share the work evenly. The
// game's thread, waiting for one of them, is woken after each take: it then
// finds a run of bitmaps ready instead of sleeping on each.
const size_t kBitmapsTaken = 32;

} // namespace

LinuxTextWorkers::LinuxTextWorkers() :
	fBatch(0),
	fWorking(0),
	fStopping(false),
	fBitmaps(nullptr),
	fCount(0),
	fNext(0)
{
}

LinuxTextWorkers::~LinuxTextWorkers()
{
	Stop();
}

void
LinuxTextWorkers::Prepare(LinuxTextBitmap* const* bitmaps, size_t count)
{
	Finish();
	if (count == 0) { return; }
	Start();
	if (fThreads.empty()) { return; }
	for (size_t i = 0; i < count; i++) { bitmaps[i]->SetPending(); }
	std::lock_guard<std::mutex> lock(fMutex);
	fBitmaps = bitmaps;
	fCount = count;
	fNext = 0;
	fWorking = fThreads.size();
	fBatch++;
	fChanged.notify_all();
}

void
LinuxTextWorkers::Finish()
{
	std::unique_lock<std::mutex> lock(fMutex);
	fChanged.wait(lock, [this]
		{ return fWorking == 0; });
	fBitmaps = nullptr;
	fCount = 0;
}

void
LinuxTextWorkers::Start()
{
	if (!fThreads.empty()) { return; }
	fStopping = false;
	// Without threads the texts are laid out as the drawing reaches them.
	try
	{
		for (size_t i = ThreadCount(); i > 0; i--) { fThreads.emplace_back(&LinuxTextWorkers::Run, this); }
	}
	catch (const std::system_error&)
	{
	}
	if (!fThreads.empty()) { ThreadEndHooks::Add(&LinuxTextWorkers::StopAtThreadEnd, this); }
}

void
LinuxTextWorkers::Stop()
{
	ThreadEndHooks::Remove(&LinuxTextWorkers::StopAtThreadEnd, this);
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fStopping = true;
	}
	fChanged.notify_all();
	for (std::thread& thread : fThreads) { thread.join(); }
	fThreads.clear();
}

void
LinuxTextWorkers::StopAtThreadEnd(void* workers)
{
	static_cast<LinuxTextWorkers*>(workers)->Stop();
}

// The thread's layout goes before Pango lets its font map go, as it ends.
void
LinuxTextWorkers::Run()
{
	std::unique_ptr<LinuxTextLayout> layout;
	uint64_t done = 0;
	for (;;)
	{
		{
			std::unique_lock<std::mutex> lock(fMutex);
			fChanged.wait(lock, [this, done]
				{ return fStopping || fBatch != done; });
			// A batch handed over is done even when stopping: its bitmaps
			// wait for it.
			if (fBatch == done) { return; }
			done = fBatch;
		}
		if (!layout) { layout.reset(new LinuxTextLayout(std::string(), nullptr)); }
		Work(*layout);
		std::lock_guard<std::mutex> lock(fMutex);
		if (--fWorking == 0) { fChanged.notify_all(); }
	}
}

void
LinuxTextWorkers::Work(LinuxTextLayout& layout)
{
	for (size_t first = fNext.fetch_add(kBitmapsTaken); first < fCount; first = fNext.fetch_add(kBitmapsTaken))
	{
		size_t end = first + kBitmapsTaken < fCount ? first + kBitmapsTaken : fCount;
		for (size_t i = first; i < end; i++) { fBitmaps[i]->Prepare(layout); }
		LinuxTextBitmap::WakeWaiters();
	}
}

} // namespace Kav
