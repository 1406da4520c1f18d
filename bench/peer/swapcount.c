/* Counts the frames a process presents: preloaded into either side of
 * bench/peer/run.sh, it wraps SDL_GL_SwapWindow, which both engines present
 * through, and prints "swaps=N" on standard error at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>

static atomic_long sSwaps;

void
SDL_GL_SwapWindow(void* window)
{
	static void (*next)(void*);
	if (!next)
	{
		next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
	}
	atomic_fetch_add(&sSwaps, 1);
	if (next)
	{
		next(window);
	}
}

__attribute__((destructor)) static void
PrintSwaps(void)
{
	fprintf(stderr, "swaps=%ld\n", (long)atomic_load(&sSwaps));
}
