#ifndef Kav_ReplayThread_H
#define Kav_ReplayThread_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Kav
{

class MRenderHook;

// Replays a screen surface's frames on a thread of its own, one at a time,
// while the game's thread goes on with the next one. The software driver
// transforms and sets up every triangle on the thread that draws, and the
// game need not wait for that. The thread starts with the first frame handed
// over, and stops when the thread that handed it over ends, exit() on it
// included, before any exit handler runs (ThreadEndHooks). Turned off with
// ORVANE_RENDER_THREAD=0 in the environment. What a replay takes (the
// context) it may keep for the next frame: the thread runs LetGo when the
// caller asks for it back, and before it ends.
class ReplayThread
{
	public:
		// Run on the thread for each frame: the surface takes its context
		// when the thread does not hold it yet, replays and presents.
		typedef std::function<void(MRenderHook& renderer)> Replay;
		// Run on the thread: gives up what the replays kept.
		typedef std::function<void()> LetGo;

		explicit ReplayThread(const Replay& replay, const LetGo& letGo = LetGo());
		// Stops the thread after the frame being replayed.
		~ReplayThread();

		ReplayThread(const ReplayThread&) = delete;
		ReplayThread& operator=(const ReplayThread&) = delete;

	public:
		bool IsEnabled() const { return fIsEnabled; }
		// Hands the renderer's swapped frame to the thread, after the one
		// being replayed. The caller's thread must have let the context go.
		void Start(MRenderHook& renderer);
		// Returns once no frame is being replayed.
		void Wait();
		// Waits for the frame being replayed, then has the thread run LetGo
		// and returns after it; at once when the thread does not run.
		void TakeBack();
		// After the frame being replayed; the thread runs LetGo first
		// unless told not to.
		void Stop(bool letGo = true);

	private:
		static void StopAllAtExit();
		static void StopAtThreadEnd(void* thread);
		void Run();

	private:
		Replay fReplay;
		bool fIsEnabled;
		std::thread fThread;
		std::mutex fMutex;
		std::condition_variable fChanged;
		LetGo fLetGo;
		// The renderer whose frame the thread replays; null when it is idle.
		MRenderHook* fReplaying;
		// The caller waits for LetGo to have run on the thread.
		bool fTakingBack;
		bool fStopping;
		bool fLetsGoAtStop;
};

} // namespace Kav

#endif
