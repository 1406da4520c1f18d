#ifndef Kav_FixedMath_H
#define Kav_FixedMath_H

#include <stdint.h>

// 16.16 fixed point: 1.0 is 0x10000.
typedef int32_t Kav_Fixed;

Kav_Fixed Kav_IntToFixed(int32_t i);
int32_t Kav_FixedToInt(Kav_Fixed f);
Kav_Fixed Kav_FloatToFixed(float x);
float Kav_FixedToFloat(Kav_Fixed f);

Kav_Fixed Kav_FixedAverage(Kav_Fixed a, Kav_Fixed b);
Kav_Fixed Kav_FixedDouble(Kav_Fixed f);
Kav_Fixed Kav_FixedHalf(Kav_Fixed f);
Kav_Fixed Kav_FixedQuarter(Kav_Fixed f);
Kav_Fixed Kav_FixedEighth(Kav_Fixed f);
Kav_Fixed Kav_FixedSixteenth(Kav_Fixed f);
Kav_Fixed Kav_FixedAbs(Kav_Fixed f);
Kav_Fixed Kav_FixedMin(Kav_Fixed a, Kav_Fixed b);
Kav_Fixed Kav_FixedMax(Kav_Fixed a, Kav_Fixed b);

Kav_Fixed Kav_FixedMul(Kav_Fixed a, Kav_Fixed b);

// Saturates on division by 0 (the sign of a decides); 0 for a of 0 and for a
// divisor of INT32_MAX or INT32_MIN.
Kav_Fixed Kav_FixedDiv(Kav_Fixed a, Kav_Fixed b);
// Without the a = 0 and b = 0 cases: a divisor of 0 gives 0.
Kav_Fixed Kav_FixedDivFast(Kav_Fixed a, Kav_Fixed b);
// Without the saturation: a divisor of 0 gives 0.
Kav_Fixed Kav_FixedDivUnsaturated(Kav_Fixed a, Kav_Fixed b);

Kav_Fixed Kav_FixedSqrt(Kav_Fixed f);
Kav_Fixed Kav_FixedLog2(Kav_Fixed f);
Kav_Fixed Kav_FixedCos(Kav_Fixed f);
Kav_Fixed Kav_FixedSin(Kav_Fixed f);
Kav_Fixed Kav_FixedTan(Kav_Fixed f);

float Kav_FloatSqrt(float x);

#endif
