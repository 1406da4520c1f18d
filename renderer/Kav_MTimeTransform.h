#ifndef Kav_MTimeTransform_H
#define Kav_MTimeTransform_H

#include <stdint.h>

namespace Kav
{

class Uniform;

// What the command buffer asks of an effect's time function before a draw:
// given the total-time uniform, the place for the raw time and the stamp of
// the current total-time binding, write the transformed time into the
// uniform. False when there is nothing to apply (the uniform is unchanged).
class MTimeTransform
{
	public:
		virtual ~MTimeTransform() {}

	public:
		virtual bool Apply(Uniform* totalTime, float* rawTime, uint32_t stamp) = 0;
};

} // namespace Kav

#endif
