#include "Kav_TimeTransform.h"

#include "Kav_Uniform.h"

#include <math.h>

namespace Kav
{

TimeTransform::TimeTransform() :
	fFunc(kNone),
	fValue(0.0f),
	fTimestamp(-1)
{
	fParams[0] = fParams[1] = fParams[2] = 0.0f;
}

void
TimeTransform::SetModulo(float range)
{
	fFunc = kModulo;
	fParams[0] = range;
}

void
TimeTransform::SetPingPong(float range)
{
	fFunc = kPingPong;
	fParams[0] = range;
}

void
TimeTransform::SetSine(float amplitude, float period, float shift)
{
	fFunc = kSine;
	fParams[0] = amplitude;
	fParams[1] = (float)(2.0 * M_PI / (double)period);
	fParams[2] = shift;
}

float
TimeTransform::Transform(float t) const
{
	switch (fFunc)
	{
		case kModulo:
			return fmodf(t, fParams[0]);
		case kPingPong:
		{
			float a = fmodf(t, 2.0f * fParams[0]);
			return a <= fParams[0] ? a : 2.0f * fParams[0] - a;
		}
		case kSine:
			return fParams[0] * sinf(t * fParams[1] + fParams[2]);
		default:
			return t;
	}
}

// The transformed value is computed once per total-time binding; the raw
// time goes back to the caller so that it can restore the uniform.
bool
TimeTransform::Apply(Uniform* totalTime, float* rawTime, uint32_t stamp)
{
	if (fFunc == kNone || !totalTime)
	{
		return false;
	}
	if ((int64_t)stamp != fTimestamp)
	{
		fTimestamp = stamp;
		float t = 0.0f;
		totalTime->GetValue(t);
		if (rawTime)
		{
			*rawTime = t;
		}
		fValue = Transform(t);
	}
	totalTime->SetValue(fValue);
	return true;
}

} // namespace Kav
