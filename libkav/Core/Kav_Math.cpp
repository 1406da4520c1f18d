#include "Kav_Math.h"

uint32_t
Kav_NextPowerOf2(uint32_t n)
{
	// Smear the bits of n - 1 to the right; 0 wraps round to 0, as do values
	// above 2^31.
	n--;
	n |= n >> 1;
	n |= n >> 2;
	n |= n >> 4;
	n |= n >> 8;
	n |= n >> 16;
	return n + 1;
}

bool
Kav_IsPowerOf2(uint32_t n)
{
	return n != 0 && (n & (n - 1)) == 0;
}
