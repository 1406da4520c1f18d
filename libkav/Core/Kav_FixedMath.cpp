/*
 * Implements arithmetic on 16.16 numbers held in 32-bit integers. Products are assembled from
 * 16-bit halves, while the three public divisions sort out their special divisors and then share
 * Divide. Root, logarithm and trigonometry go through float and back, so they have float's
 * precision and their results must fit the fixed-point range.
 */
#include "Kav_FixedMath.h"

#include <math.h>

// Arithmetic is done on unsigned 32-bit values where the result is meant to
// wrap, so that overflow is defined.

Kav_Fixed
Kav_IntToFixed(int32_t i)
{
	return static_cast<Kav_Fixed>(static_cast<uint32_t>(i) << 16);
}

int32_t
Kav_FixedToInt(Kav_Fixed f)
{
	// Adding a half before the shift rounds to nearest, halves upwards: 2.5 gives 3 and -2.5 gives
	// -2. From 32767.5 the sum wraps to -32768.
	return static_cast<int32_t>(static_cast<uint32_t>(f) + 0x8000u) >> 16;
}

Kav_Fixed
Kav_FloatToFixed(float x)
{
	// Truncates towards zero. x must lie from -32768 to just under 32768, since converting a float
	// outside the integer's range is undefined.
	return static_cast<Kav_Fixed>(x * 65536.0f);
}

float
Kav_FixedToFloat(Kav_Fixed f)
{
	return static_cast<float>(f) * (1.0f / 65536.0f);
}

Kav_Fixed
Kav_FixedAverage(Kav_Fixed a, Kav_Fixed b)
{
	// The cast comes before the shift, so the sign is kept; a + b has to fit in 32 bits, as the
	// sum wraps first.
	return static_cast<Kav_Fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) >> 1;
}

Kav_Fixed
Kav_FixedDouble(Kav_Fixed f)
{
	return static_cast<Kav_Fixed>(static_cast<uint32_t>(f) << 1);
}

Kav_Fixed
Kav_FixedHalf(Kav_Fixed f)
{
	// The shift rounds down, not towards zero: a raw -1 stays -1. The quarter, eighth and
	// sixteenth behave alike.
	return f >> 1;
}
Kav_Fixed
Kav_FixedQuarter(Kav_Fixed f)
{
	return f >> 2;
}
Kav_Fixed
Kav_FixedEighth(Kav_Fixed f)
{
	return f >> 3;
}
Kav_Fixed
Kav_FixedSixteenth(Kav_Fixed f)
{
	return f >> 4;
}

Kav_Fixed
Kav_FixedAbs(Kav_Fixed f)
{
	// INT32_MIN has no positive counterpart and comes back unchanged.
	return f < 0 ? static_cast<Kav_Fixed>(0u - static_cast<uint32_t>(f)) : f;
}

Kav_Fixed
Kav_FixedMin(Kav_Fixed a, Kav_Fixed b)
{
	return a < b ? a : b;
}
Kav_Fixed
Kav_FixedMax(Kav_Fixed a, Kav_Fixed b)
{
	return a > b ? a : b;
}

Kav_Fixed
Kav_FixedMul(Kav_Fixed a, Kav_Fixed b)
{
	uint32_t aH = static_cast<uint32_t>(a >> 16);
	uint32_t aL = static_cast<uint32_t>(a) & 0xffff;
	uint32_t bH = static_cast<uint32_t>(b >> 16);
	uint32_t bL = static_cast<uint32_t>(b) & 0xffff;
	// Only the product of the low halves needs rounding. For 1.5 * 2.5 low is 0x4000, bL * aH is
	// 0x8000 and bH * a is 0x30000: together 0x3C000, or 3.75.
	uint32_t low = (aL * bL + 0x8000u) >> 16;
	return static_cast<Kav_Fixed>(bL * aH + low + bH * static_cast<uint32_t>(a));
}

static Kav_Fixed
Divide(Kav_Fixed a, Kav_Fixed b)
{
	// Widened to 64 bits so that scaling a cannot overflow: 1.0 / 3.0 gives 21845. A quotient too
	// large for 32 bits keeps its low bits. Callers rule out b = 0.
	int64_t quotient = (static_cast<int64_t>(a) * 65536) / b;
	return static_cast<Kav_Fixed>(static_cast<uint32_t>(quotient));
}

Kav_Fixed
Kav_FixedDiv(Kav_Fixed a, Kav_Fixed b)
{
	// Testing a first makes 0 / 0 give 0 instead of saturating.
	if (a == 0 || b == INT32_MAX || b == INT32_MIN)
	{
		return 0;
	}
	if (b == 0x10000)
	{
		return a;
	}
	if (b == 0)
	{
		return a > 0 ? INT32_MAX : INT32_MIN;
	}
	return Divide(a, b);
}

Kav_Fixed
Kav_FixedDivFast(Kav_Fixed a, Kav_Fixed b)
{
	if (b == 0 || b == INT32_MAX || b == INT32_MIN)
	{
		return 0;
	}
	return b == 0x10000 ? a : Divide(a, b);
}

Kav_Fixed
Kav_FixedDivUnsaturated(Kav_Fixed a, Kav_Fixed b)
{
	if (a == 0 || b == 0 || b == INT32_MAX || b == INT32_MIN)
	{
		return 0;
	}
	return b == 0x10000 ? a : Divide(a, b);
}

Kav_Fixed
Kav_FixedSqrt(Kav_Fixed f)
{
	// f must not be negative: the NaN from sqrtf has no integer value. Kav_FixedLog2 likewise
	// needs f above 0.
	return Kav_FloatToFixed(sqrtf(Kav_FixedToFloat(f)));
}
Kav_Fixed
Kav_FixedLog2(Kav_Fixed f)
{
	return Kav_FloatToFixed(log2f(Kav_FixedToFloat(f)));
}
Kav_Fixed
Kav_FixedCos(Kav_Fixed f)
{
	// The angle is in radians, as for the sine and tangent below.
	return Kav_FloatToFixed(cosf(Kav_FixedToFloat(f)));
}
Kav_Fixed
Kav_FixedSin(Kav_Fixed f)
{
	return Kav_FloatToFixed(sinf(Kav_FixedToFloat(f)));
}
Kav_Fixed
Kav_FixedTan(Kav_Fixed f)
{
	return Kav_FloatToFixed(tanf(Kav_FixedToFloat(f)));
}

float
Kav_FloatSqrt(float x)
{
	return sqrtf(x);
}
