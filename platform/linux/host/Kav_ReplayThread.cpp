#include "Kav_ReplayThread.h"

#include "Kav_ThreadEndHooks.h"

#include <stdlib.h>
#include <string.h>

#include <set>

namespace Kav
{

namespace
{

// The threads that run. exit() (os.exit among others) may come while a frame
// is being replayed; the process's teardown, the driver's and its compiler's
// included, must not run under it. Both are left for the process, as exit
// handlers may still use them.
std::mutex&
RegistryMutex()
{
	static std::mutex* sMutex = new std::mutex;
	return *sMutex;
}

std::set<ReplayThread*>&
Registry()
{
	static std::set<ReplayThread*>* sThreads = new std::set<ReplayThread*>;
	return *sThreads;
}

bool
IsWantedByEnvironment()
{
	const char* setting = getenv("ORVANE_RENDER_THREAD");
	return !(setting && 0 == strcmp(setting, "0"));
}

} // namespace

// For an exit() on another thread than the game's. Exit handlers run in the
// reverse order of their registration, and the driver's compiler registers
// some of its own the first time it compiles, on the replay thread, after this
// one: the game's thread stops its replays when it ends (StopAtThreadEnd),
// before any of them.
void
ReplayThread::StopAllAtExit()
{
	std::set<ReplayThread*> threads;
	{
		std::lock_guard<std::mutex> lock(RegistryMutex());
		threads.swap(Registry());
	}
	// The driver's own exit handlers may have run: nothing kept is let go.
	for (ReplayThread* thread : threads)
	{
		thread->Stop(false);
	}
}

// Before exit() (os.exit in a frame) goes on to tear the compiler's static
// objects down: under a frame being compiled, that corrupts the heap or the
// frame never ends.
void
ReplayThread::StopAtThreadEnd(void* thread)
{
	static_cast<ReplayThread*>(thread)->Stop();
}

ReplayThread::ReplayThread(const Replay& replay, const LetGo& letGo) :
	fReplay(replay),
	fIsEnabled(IsWantedByEnvironment()),
	fLetGo(letGo),
	fReplaying(nullptr),
	fTakingBack(false),
	fStopping(false),
	fLetsGoAtStop(true)
{
}

ReplayThread::~ReplayThread()
{
	Stop();
}

void
ReplayThread::Start(MRenderHook& renderer)
{
	Wait();
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fThread.joinable())
	{
		fStopping = false;
		fLetsGoAtStop = true;
		fThread = std::thread(&ReplayThread::Run, this);
		ThreadEndHooks::Add(&ReplayThread::StopAtThreadEnd, this);
		static bool sRegistered = false;
		std::lock_guard<std::mutex> registryLock(RegistryMutex());
		if (!sRegistered)
		{
			sRegistered = atexit(StopAllAtExit) == 0;
		}
		Registry().insert(this);
	}
	fReplaying = &renderer;
	fChanged.notify_all();
}

void
ReplayThread::Run()
{
	for (;;)
	{
		MRenderHook* renderer = nullptr;
		bool letsGo = false;
		{
			std::unique_lock<std::mutex> lock(fMutex);
			fChanged.wait(lock, [this]
				{ return fReplaying || fTakingBack || fStopping; });
			renderer = fReplaying;
			letsGo = fTakingBack || fLetsGoAtStop;
		}
		if (!renderer)
		{
			if (letsGo && fLetGo)
			{
				fLetGo();
			}
			std::lock_guard<std::mutex> lock(fMutex);
			if (fTakingBack)
			{
				fTakingBack = false;
				fChanged.notify_all();
				continue;
			}
			return;
		}
		fReplay(*renderer);
		{
			std::lock_guard<std::mutex> lock(fMutex);
			fReplaying = nullptr;
		}
		fChanged.notify_all();
	}
}

void
ReplayThread::Wait()
{
	std::unique_lock<std::mutex> lock(fMutex);
	fChanged.wait(lock, [this]
		{ return !fReplaying; });
}

void
ReplayThread::TakeBack()
{
	std::unique_lock<std::mutex> lock(fMutex);
	fChanged.wait(lock, [this]
		{ return !fReplaying; });
	if (!fThread.joinable())
	{
		return;
	}
	fTakingBack = true;
	fChanged.notify_all();
	fChanged.wait(lock, [this]
		{ return !fTakingBack; });
}

void
ReplayThread::Stop(bool letGo)
{
	ThreadEndHooks::Remove(&ReplayThread::StopAtThreadEnd, this);
	{
		std::lock_guard<std::mutex> lock(RegistryMutex());
		Registry().erase(this);
	}
	Wait();
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fStopping = true;
		fLetsGoAtStop = letGo;
	}
	fChanged.notify_all();
	if (fThread.joinable())
	{
		fThread.join();
	}
}

} // namespace Kav
