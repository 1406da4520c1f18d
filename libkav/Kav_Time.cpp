#include "Kav_Time.h"

#include <time.h>

static Kav_AbsoluteTimeSource sTimeSource = NULL;
static void* sTimeSourceContext = NULL;

static uint64_t MonotonicNanoseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t Kav_GetAbsoluteTime()
{
	return sTimeSource ? sTimeSource(sTimeSourceContext) : MonotonicNanoseconds();
}

void Kav_SetAbsoluteTimeSource(Kav_AbsoluteTimeSource source, void* context)
{
	sTimeSource = source;
	sTimeSourceContext = source ? context : NULL;
}

// Ticks are nanoseconds, so whole units come from integer division: exact,
// where a floating-point factor could land a virtual frame time just below a
// whole millisecond.
uint64_t Kav_AbsoluteToMilliseconds(uint64_t ticks)
{
	return ticks / 1000000ull;
}

uint64_t Kav_AbsoluteToMicroseconds(uint64_t ticks)
{
	return ticks / 1000ull;
}
