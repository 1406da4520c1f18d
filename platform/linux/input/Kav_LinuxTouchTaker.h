#ifndef Kav_LinuxTouchTaker_H
#define Kav_LinuxTouchTaker_H

#include <stdint.h>

namespace Kav
{

// Something over the game that may take a touch before the game sees it (a
// dialog, a picker list, a shown video, a native control). The touch input
// asks its takers in the order the platform added them.
class LinuxTouchTaker
{
	public:
		virtual ~LinuxTouchTaker() {}

	public:
		// phase is a TouchEvent phase; points are screen pixels. True when the
		// touch is taken: nothing after the taker, the game included, sees it.
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) = 0;
		// Mouse wheel notches at a screen point, fractions for fine wheels,
		// positive away from the user. True when taken: the game sees no
		// scroll. Only what zooms or scrolls under the pointer takes them.
		virtual bool TakeWheel(float x, float y, float notches) { return false; }
};

} // namespace Kav

#endif
