#ifndef Kav_Math_H
#define Kav_Math_H

#include <stdint.h>

// Smallest power of two >= n; 0 for 0 and for values above 2^31.
uint32_t Kav_NextPowerOf2(uint32_t n);
bool Kav_IsPowerOf2(uint32_t n);

// a must be a power of two.
inline bool
Kav_IsAligned(uint32_t n, uint32_t a)
{
	return (n & (a - 1)) == 0;
}
inline uint32_t
Kav_AlignUp(uint32_t n, uint32_t a)
{
	return (n + a - 1) & (0u - a);
}

template <typename T>
inline T
Kav_Clamp(T low, T value, T high)
{
	T upper = value < high ? value : high;
	return low > upper ? low : upper;
}

#endif
