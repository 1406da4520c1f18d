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

// Bitmaps the thread takes at once. The game's thread, waiting for one of
// them, is woken after each take: it then finds a run of bitmaps ready
// instead of sleeping on each.
const size_t kBitmapsTaken = 32;

} // namespace

LinuxTextWorkers::LinuxTextWorkers() :
	fQueue(),
	fStopping(false)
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
	if (!fThread.joinable()) { return; }
	for (size_t i = 0; i < count; i++) { bitmaps[i]->SetPending(); }
	std::lock_guard<std::mutex> lock(fMutex);
	fQueue.insert(fQueue.end(), bitmaps, bitmaps + count);
	fChanged.notify_all();
}

void
LinuxTextWorkers::Start()
{
	if (fThread.joinable()) { return; }
	fStopping = false;
	// Without the thread the texts are laid out as the drawing reaches them.
	try
	{
		fThread = std::thread(&LinuxTextWorkers::Run, this);
	}
	catch (const std::system_error&)
	{
		return;
	}
	ThreadEndHooks::Add(&LinuxTextWorkers::StopAtThreadEnd, this);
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
	if (fThread.joinable()) { fThread.join(); }
}

void
LinuxTextWorkers::StopAtThreadEnd(void* workers)
{
	static_cast<LinuxTextWorkers*>(workers)->Stop();
}

// The thread's layout goes before Pango lets its font map go, as it ends.
// Bitmaps handed over are prepared even when stopping: they wait for it.
void
LinuxTextWorkers::Run()
{
	std::unique_ptr<LinuxTextLayout> layout;
	LinuxTextBitmap* taken[kBitmapsTaken];
	for (;;)
	{
		size_t count = 0;
		{
			std::unique_lock<std::mutex> lock(fMutex);
			fChanged.wait(lock, [this]
				{ return fStopping || !fQueue.empty(); });
			if (fQueue.empty()) { return; }
			while (count < kBitmapsTaken && !fQueue.empty())
			{
				taken[count++] = fQueue.front();
				fQueue.pop_front();
			}
		}
		if (!layout) { layout.reset(new LinuxTextLayout(std::string(), nullptr)); }
		for (size_t i = 0; i < count; i++) { taken[i]->Prepare(*layout); }
		LinuxTextBitmap::WakeWaiters();
	}
}

} // namespace Kav
