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

// Beside the game's thread and the replay's, whose software driver draws on
// threads of its own too: half the cores, at most four.
size_t
ThreadCount()
{
	const size_t kMostThreads = 4;
	size_t half = std::thread::hardware_concurrency() / 2;
	return half < 1 ? 1 : half < kMostThreads ? half
											  : kMostThreads;
}

// Bitmaps a thread takes at once: few enough to share the work evenly.
const size_t kBitmapsTaken = 8;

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
	if (count == 0) { return; }
	Start();
	std::unique_lock<std::mutex> lock(fMutex);
	fBitmaps = bitmaps;
	fCount = count;
	fNext = 0;
	fWorking = fThreads.size();
	fBatch++;
	fChanged.notify_all();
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
			if (fStopping) { return; }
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
	}
}

} // namespace Kav
