#include "Kav_LinuxTextWorkers.h"

#include "Kav_LinuxTextBitmap.h"
#include "Kav_LinuxTextLayout.h"
#include "Kav_ThreadEndHooks.h"

#include <string>
#include <system_error>

namespace Kav
{

LinuxTextWorkers::LinuxTextWorkers() :
	fNext(0),
	fWaiting(0),
	fStopping(false),
	fOwnerIsPreparing(false)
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
	std::lock_guard<std::mutex> lock(fMutex);
	fOwner = std::this_thread::get_id();
	for (size_t i = 0; i < count; i++)
	{
		bitmaps[i]->SetPending(*this, fQueue.size());
		fQueue.push_back(bitmaps[i]);
	}
	fQueued.notify_one();
}

// Waiting for the layout thread is the last resort: while it finishes this
// bitmap, the handing thread lays out the next ones in turn, which the
// drawing most likely needs next, and sleeps only when none is left.
void
LinuxTextWorkers::Finish(LinuxTextBitmap& bitmap)
{
	std::unique_lock<std::mutex> lock(fMutex);
	bool helps = std::this_thread::get_id() == fOwner;
	LinuxTextBitmap* run[kRunLength];
	while (bitmap.IsPending())
	{
		size_t slot = bitmap.GetQueueSlot();
		size_t count = helps ? TakeRun(slot != LinuxTextBitmap::kNotQueued ? slot : fNext, run) : 0;
		if (count > 0)
		{
			PrepareRun(run, count, lock);
			continue;
		}
		fWaiting++;
		fPrepared.wait(lock);
		fWaiting--;
	}
}

void
LinuxTextWorkers::Withdraw(LinuxTextBitmap& bitmap)
{
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!bitmap.IsPending()) { return; }
		size_t slot = bitmap.GetQueueSlot();
		if (slot != LinuxTextBitmap::kNotQueued)
		{
			fQueue[slot] = nullptr;
			bitmap.Unqueue();
			return;
		}
	}
	Finish(bitmap);
}

size_t
LinuxTextWorkers::TakeRun(size_t from, LinuxTextBitmap** run)
{
	size_t count = 0;
	size_t i = from;
	for (; i < fQueue.size() && count < kRunLength; i++)
	{
		LinuxTextBitmap* bitmap = fQueue[i];
		if (!bitmap) { continue; }
		fQueue[i] = nullptr;
		bitmap->SetQueueSlot(LinuxTextBitmap::kNotQueued);
		run[count++] = bitmap;
	}
	// Taken in turn: the layout thread goes on after them.
	if (from == fNext) { fNext = i; }
	return count;
}

void
LinuxTextWorkers::PrepareRun(LinuxTextBitmap* const* run, size_t count, std::unique_lock<std::mutex>& lock)
{
	fOwnerIsPreparing = true;
	lock.unlock();
	if (!fOwnerLayout) { fOwnerLayout.reset(new LinuxTextLayout(std::string(), nullptr)); }
	for (size_t i = 0; i < count; i++) { run[i]->Prepare(*fOwnerLayout); }
	lock.lock();
	fOwnerIsPreparing = false;
	if (fNext < fQueue.size()) { fQueued.notify_one(); }
	if (fWaiting > 0) { fPrepared.notify_all(); }
}

LinuxTextBitmap*
LinuxTextWorkers::TakeNext()
{
	while (fNext < fQueue.size())
	{
		LinuxTextBitmap* bitmap = fQueue[fNext++];
		if (!bitmap) { continue; }
		bitmap->SetQueueSlot(LinuxTextBitmap::kNotQueued);
		return bitmap;
	}
	// Every slot was taken: the queue starts over, its storage kept.
	fQueue.clear();
	fNext = 0;
	return nullptr;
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

// Stopped at the handing thread's end, or with the platform: the handing
// thread lays nothing out any more, so its layout goes here.
void
LinuxTextWorkers::Stop()
{
	ThreadEndHooks::Remove(&LinuxTextWorkers::StopAtThreadEnd, this);
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fStopping = true;
	}
	fQueued.notify_all();
	if (fThread.joinable()) { fThread.join(); }
	fOwnerLayout.reset();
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
	std::unique_lock<std::mutex> lock(fMutex);
	for (;;)
	{
		LinuxTextBitmap* bitmap = fOwnerIsPreparing ? nullptr : TakeNext();
		if (!bitmap)
		{
			if (fStopping) { return; }
			fQueued.wait(lock);
			continue;
		}
		lock.unlock();
		if (!layout) { layout.reset(new LinuxTextLayout(std::string(), nullptr)); }
		bitmap->Prepare(*layout);
		lock.lock();
		if (fWaiting > 0) { fPrepared.notify_all(); }
	}
}

} // namespace Kav
