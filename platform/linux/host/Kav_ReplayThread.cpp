#include "Kav_ReplayThread.h"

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

// Exit handlers run in the reverse order of their registration, and the
// driver's compiler registers some of its own (its static objects) the first
// time it compiles, on the replay thread, after StopAllAtExit: exit() (os.exit
// among others) tore them down under a frame being compiled, which then
// corrupted the heap or never ended. exit() first destroys the exiting
// thread's thread-local objects, before any exit handler or static object:
// this one, made on the thread that starts the replays (the game's), stops
// them there.
struct StopsAtThreadExit
{
		~StopsAtThreadExit() { ReplayThread::StopAll(std::this_thread::get_id()); }
};

} // namespace

void
ReplayThread::StopAll(std::thread::id starter)
{
	std::set<ReplayThread*> threads;
	{
		std::lock_guard<std::mutex> lock(RegistryMutex());
		for (ReplayThread* thread : Registry())
		{
			if (starter == std::thread::id() || thread->fStarter == starter) { threads.insert(thread); }
		}
	}
	for (ReplayThread* thread : threads)
	{
		thread->Stop();
	}
}

// For an exit() on another thread than the game's.
void
ReplayThread::StopAllAtExit()
{
	StopAll(std::thread::id());
}

ReplayThread::ReplayThread(const Replay& replay) :
	fReplay(replay),
	fIsEnabled(IsWantedByEnvironment()),
	fReplaying(nullptr),
	fStopping(false)
{
}

ReplayThread::~ReplayThread()
{
	Stop();
}

void
ReplayThread::Start(Renderer& renderer)
{
	Wait();
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fThread.joinable())
	{
		static thread_local StopsAtThreadExit sStopsAtThreadExit;
		fStopping = false;
		fStarter = std::this_thread::get_id();
		fThread = std::thread(&ReplayThread::Run, this);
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
		Renderer* renderer = nullptr;
		{
			std::unique_lock<std::mutex> lock(fMutex);
			fChanged.wait(lock, [this]
				{ return fReplaying || fStopping; });
			if (!fReplaying)
			{
				return;
			}
			renderer = fReplaying;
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
ReplayThread::Stop()
{
	{
		std::lock_guard<std::mutex> lock(RegistryMutex());
		Registry().erase(this);
	}
	Wait();
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fStopping = true;
	}
	fChanged.notify_all();
	if (fThread.joinable())
	{
		fThread.join();
	}
}

} // namespace Kav
