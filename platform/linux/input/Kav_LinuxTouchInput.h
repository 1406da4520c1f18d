#ifndef Kav_LinuxTouchInput_H
#define Kav_LinuxTouchInput_H

#include <map>
#include <set>
#include <stdint.h>
#include <vector>

namespace Kav
{

class LinuxTouchTaker;
class MPlatform;
class Runtime;
class TapEvent;

// Turns finger changes (the mouse, SDL touch fingers, injected touches) into
// the engine's touch events, as a touch screen would: one touch event per
// change, or one multitouch batch while multitouch is on; a drag after every
// move; a tap after a finger lifts where it went down, held back by the
// platform's tap delay when one is set (and dropped when the finger comes
// down again for a double tap, which counts on). Points are screen
// pixels. Fingers are told apart by number; each live finger has a stable
// identity that the game sees as the touch's id.
class LinuxTouchInput
{
	public:
		// A finger lifted farther than this many pixels from where it went
		// down is a drag, not a tap.
		static const float kTapSlop;
		// The next tap at the same place within this many milliseconds counts
		// as one more tap.
		static const double kMultiTapInterval;

	public:
		LinuxTouchInput(Runtime& runtime, const MPlatform& platform);
		~LinuxTouchInput();

		LinuxTouchInput(const LinuxTouchInput&) = delete;
		LinuxTouchInput& operator=(const LinuxTouchInput&) = delete;

	public:
		// Takers are asked in the order they were added, before the game; the
		// input does not own them.
		void AddTaker(LinuxTouchTaker& taker) { fTakers.push_back(&taker); }
		// phase is a TouchEvent phase; pressure -1 when not known.
		void Touch(int phase, float x, float y, int64_t finger, float pressure = -1.0f);
		// Down, whether the game or a taker has it.
		bool IsDown(int64_t finger) const { return fDownFingers.count(finger) != 0; }
		// A mouse wheel at a screen point (see LinuxTouchTaker::TakeWheel):
		// true when a taker took it.
		bool Wheel(float x, float y, float notches);
		// A delayed tap whose time has come is sent.
		void DeliverDueTaps();

	private:
		struct Finger
		{
				float fXStart;
				float fYStart;
		};

		bool IsTaken(int phase, float x, float y, int64_t finger);
		void DispatchTouch(int phase, float x, float y, float xStart, float yStart, float pressure, const void* id);
		// 0 when the finger moved too far to tap.
		int CountTap(float x, float y, float xStart, float yStart);
		// Whether a finger coming down there now would make a multiple tap.
		bool ContinuesTaps(float x, float y) const;
		void SendTap(int taps, float x, float y);

	private:
		Runtime& fRuntime;
		const MPlatform& fPlatform;
		// Map nodes do not move, so a finger's address is its identity.
		std::map<int64_t, Finger> fFingers;
		// Every finger down, the ones takers have too: a mouse moves finger 0
		// only while its button is down.
		std::set<int64_t> fDownFingers;
		std::vector<LinuxTouchTaker*> fTakers;
		float fLastTapX;
		float fLastTapY;
		double fLastTapTime;
		int fLastTapCount;
		// The tap waiting out the tap delay, and when it is due (runtime ms).
		TapEvent* fPendingTap;
		double fPendingTapTime;
};

} // namespace Kav

#endif
