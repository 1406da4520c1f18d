/*
 * Builds a touch that starts at (0, 0), so its deltas equal the movement passed in.
 */
#include "Kav_RelativeTouchEvent.h"

namespace Kav
{

RelativeTouchEvent::RelativeTouchEvent(int phase, int tapCount, float x, float y) :
	TouchEvent(phase, x, y, 0.0f, 0.0f, -1.0f),
	fTapCount(tapCount)
{
}

const char*
RelativeTouchEvent::Name() const
{
	return "relativeTouch";
}

} // namespace Kav
