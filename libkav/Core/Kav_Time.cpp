/*
 * Reads the monotonic clock as nanosecond ticks, converts ticks to coarser units and blocks the
 * caller for a given number of ticks. Reading and waiting each have their own static hook, tried
 * first, with the system clock or nanosleep as the fallback. The two hooks are set separately, so
 * a host in virtual time has to install both to keep waits in step with its clock.
 */
#include "Kav_Time.h"

#include <errno.h>
#include <time.h>

static Kav_AbsoluteTimeSource sTimeSource = NULL;
static void* sTimeSourceContext = NULL;
static Kav_AbsoluteTimeSleeper sSleeper = NULL;
static void* sSleeperContext = NULL;

static uint64_t
MonotonicNanoseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t
Kav_GetAbsoluteTime()
{
	return sTimeSource ? sTimeSource(sTimeSourceContext) : MonotonicNanoseconds();
}

void
Kav_SetAbsoluteTimeSource(Kav_AbsoluteTimeSource source, void* context)
{
	sTimeSource = source;
	sTimeSourceContext = source ? context : NULL;
}

// Ticks are nanoseconds, so whole units come from integer division: exact,
// where a floating-point factor could land a virtual frame time just below a
// whole millisecond.
uint64_t
Kav_AbsoluteToMilliseconds(uint64_t ticks)
{
	return ticks / 1000000ull;
}

uint64_t
Kav_AbsoluteToMicroseconds(uint64_t ticks)
{
	return ticks / 1000ull;
}

void
Kav_SetAbsoluteTimeSleeper(Kav_AbsoluteTimeSleeper sleeper, void* context)
{
	sSleeper = sleeper;
	sSleeperContext = sleeper ? context : NULL;
}

void
Kav_SleepAbsolute(uint64_t ticks)
{
	if (sSleeper)
	{
		sSleeper(sSleeperContext, ticks);
		return;
	}
	struct timespec rest;
	rest.tv_sec = static_cast<time_t>(ticks / 1000000000ull);
	// The split keeps tv_nsec below one second, as nanosleep requires: 1500000000 ticks give 1 s
	// and 500000000 ns.
	rest.tv_nsec = static_cast<long>(ticks % 1000000000ull);
	// A signal cuts nanosleep short and leaves the remaining time in rest, so the loop sleeps on
	// for just that; any other error ends the wait.
	while (0 != nanosleep(&rest, &rest) && EINTR == errno)
	{
	}
}
