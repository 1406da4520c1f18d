#ifndef Kav_ThreadEndHooks_H
#define Kav_ThreadEndHooks_H

namespace Kav
{

// Work a thread leaves for its own end: stopping the workers it started (the
// replay of its frames, the sound mixer's thread). A thread that ends the
// process (exit() on the game's thread: os.exit, an error that ends the game)
// runs its hooks before any exit handler, static destructor or library
// teardown, as exit() destroys the exiting thread's thread-local objects
// first; an exit handler could not promise that, as those registered after it
// run before it. So nothing of the process is torn down under such a worker.
class ThreadEndHooks
{
	public:
		typedef void (*Hook)(void* context);

		// Runs hook(context) when the calling thread ends, unless it was
		// removed before; a thread's hooks run last added first.
		static void Add(Hook hook, void* context);
		// Forgets hook(context) on whichever thread added it.
		static void Remove(Hook hook, void* context);
};

} // namespace Kav

#endif
