#ifndef Kav_TimeTransform_H
#define Kav_TimeTransform_H

#include "Kav_MTimeTransform.h"

#include <stdint.h>

namespace Kav
{

// An effect's function of the total time: the renderer applies it to the
// total-time uniform for each draw of the effect's programs.
class TimeTransform : public MTimeTransform
{
	public:
		enum Func
		{
			kNone = 0,
			kModulo,
			kPingPong,
			kSine
		};

	public:
		TimeTransform();

	public:
		void SetModulo(float range);
		void SetPingPong(float range);
		// The angular frequency 2π / period is kept.
		void SetSine(float amplitude, float period, float shift);

		Func GetFunc() const { return fFunc; }
		float Transform(float time) const;

		virtual bool Apply(Uniform* totalTime, float* rawTime, uint32_t stamp);

	private:
		Func fFunc;
		float fParams[3];
		float fValue;
		int64_t fTimestamp;
};

} // namespace Kav

#endif
