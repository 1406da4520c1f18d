#ifndef Kav_Time_H
#define Kav_Time_H

#include <stdint.h>

// Absolute ticks of the monotonic clock. Ticks are nanoseconds.
uint64_t Kav_GetAbsoluteTime();

uint64_t Kav_AbsoluteToMilliseconds(uint64_t ticks);
uint64_t Kav_AbsoluteToMicroseconds(uint64_t ticks);

// The process-wide clock hook: a host that runs in virtual time installs a
// source returning its own ticks (nanoseconds). Null restores the real clock.
typedef uint64_t (*Kav_AbsoluteTimeSource)(void* context);
void Kav_SetAbsoluteTimeSource(Kav_AbsoluteTimeSource source, void* context);

// A blocking wait of the main thread. With the real clock the thread sleeps; a
// host in virtual time installs a sleeper that moves its own clock instead, so
// a wait costs no real time there.
typedef void (*Kav_AbsoluteTimeSleeper)(void* context, uint64_t ticks);
void Kav_SetAbsoluteTimeSleeper(Kav_AbsoluteTimeSleeper sleeper, void* context);
void Kav_SleepAbsolute(uint64_t ticks);

#endif
