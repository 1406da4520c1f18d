/*
 * Touch takes each finger change through fixed steps: it updates the set of fingers down, offers
 * the change to the takers, and only if none takes it sends a touch, a drag or a tap to the
 * runtime. The record made when a finger goes down gives later changes their start point and id.
 * The last tap's place, time and count link one tap to the next. When a tap delay is set, SendTap
 * only stores the tap, and DeliverDueTaps has to be called repeatedly for it to go out.
 */
#include "Kav_LinuxTouchInput.h"

#include "Kav_LinuxTouchTaker.h"

#include "Kav_DragEvent.h"
#include "Kav_MPlatform.h"
#include "Kav_MPlatformDevice.h"
#include "Kav_MultitouchEvent.h"
#include "Kav_Runtime.h"
#include "Kav_TapEvent.h"
#include "Kav_TouchEvent.h"

#include <math.h>

namespace Kav
{

const float LinuxTouchInput::kTapSlop = 10.0f;
const double LinuxTouchInput::kMultiTapInterval = 350.0;

LinuxTouchInput::LinuxTouchInput(Runtime& runtime, const MPlatform& platform) :
	fRuntime(runtime),
	fPlatform(platform),
	fFingers(),
	fLastTapX(0.0f),
	fLastTapY(0.0f),
	fLastTapTime(-1.0),
	fLastTapCount(0),
	fPendingTap(nullptr),
	fPendingTapTime(0.0)
{
}

LinuxTouchInput::~LinuxTouchInput()
{
	delete fPendingTap;
}

void
LinuxTouchInput::Touch(int phase, float x, float y, int64_t finger, float pressure)
{
	if (phase < TouchEvent::kBegan || phase >= TouchEvent::kNumPhases)
	{
		phase = TouchEvent::kBegan;
	}
	// Done before the takers are asked, because a taken touch returns early and would leave the
	// set out of date.
	if (phase == TouchEvent::kBegan) { fDownFingers.insert(finger); }
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fDownFingers.erase(finger); }
	if (IsTaken(phase, x, y, finger)) { return; }
	if (phase == TouchEvent::kBegan)
	{
		// A double tap begins: the single tap still waiting is dropped.
		if (fPendingTap && ContinuesTaps(x, y))
		{
			delete fPendingTap;
			fPendingTap = nullptr;
		}
		// A second press of a finger already on record reuses its map node, so the start point
		// changes but the id does not.
		Finger& record = fFingers[finger];
		record.fXStart = x;
		record.fYStart = y;
	}
	auto it = fFingers.find(finger);
	// A finger that went down unseen starts where it is now.
	float xStart = it != fFingers.end() ? it->second.fXStart : x;
	float yStart = it != fFingers.end() ? it->second.fYStart : y;
	// Null when the finger has no record, as for a move whose press a taker took.
	const void* id = it != fFingers.end() ? static_cast<const void*>(&it->second) : nullptr;

	DispatchTouch(phase, x, y, xStart, yStart, pressure, id);

	if (phase == TouchEvent::kMoved)
	{
		DragEvent drag(xStart, yStart, x, y);
		fRuntime.DispatchEvent(drag);
	}
	if (phase == TouchEvent::kEnded)
	{
		int taps = CountTap(x, y, xStart, yStart);
		if (taps > 0) { SendTap(taps, x, y); }
	}
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled)
	{
		// Erased last, because the id in the events sent above is this record's address.
		fFingers.erase(finger);
	}
}

bool
LinuxTouchInput::IsTaken(int phase, float x, float y, int64_t finger)
{
	for (LinuxTouchTaker* taker : fTakers)
	{
		if (taker->TakeTouch(phase, x, y, finger)) { return true; }
	}
	return false;
}

bool
LinuxTouchInput::Wheel(float x, float y, float notches)
{
	for (LinuxTouchTaker* taker : fTakers)
	{
		if (taker->TakeWheel(x, y, notches)) { return true; }
	}
	return false;
}

void
LinuxTouchInput::SendTap(int taps, float x, float y)
{
	float delay = fPlatform.GetTapDelay();
	if (delay <= 0.0f)
	{
		TapEvent tap(taps, x, y);
		fRuntime.DispatchEvent(tap);
		return;
	}

	// A later tap replaces one still waiting, as the newer count says more.
	delete fPendingTap;
	fPendingTap = new TapEvent(taps, x, y);
	// The delay is in seconds and the clock in milliseconds: 0.25 at 1000 ms makes the tap due at
	// 1250.
	fPendingTapTime = fRuntime.GetElapsedMS() + delay * 1000.0;
}

void
LinuxTouchInput::DeliverDueTaps()
{
	if (!fPendingTap || fRuntime.GetElapsedMS() < fPendingTapTime) { return; }

	// Detached before dispatch, so that a touch arriving from inside a listener cannot delete the
	// event being sent.
	TapEvent* tap = fPendingTap;
	fPendingTap = nullptr;
	fRuntime.DispatchEvent(*tap);
	delete tap;
}

bool
LinuxTouchInput::ContinuesTaps(float x, float y) const
{
	double now = fRuntime.GetElapsedMS();
	return fLastTapCount > 0 && fLastTapTime >= 0.0 && now - fLastTapTime <= kMultiTapInterval
		&& fabsf(x - fLastTapX) <= kTapSlop && fabsf(y - fLastTapY) <= kTapSlop;
}

void
LinuxTouchInput::DispatchTouch(int phase, float x, float y, float xStart, float yStart, float pressure, const void* id)
{
	TouchEvent touch(phase, x, y, xStart, yStart, pressure);
	touch.SetId(id);
	if (fPlatform.GetDevice().DoesNotify(MPlatformDevice::kMultitouchEvent))
	{
		MultitouchEvent batch(&touch, 1);
		fRuntime.DispatchEvent(batch);
		return;
	}
	fRuntime.DispatchEvent(touch);
}

int
LinuxTouchInput::CountTap(float x, float y, float xStart, float yStart)
{
	if (fabsf(x - xStart) > kTapSlop || fabsf(y - yStart) > kTapSlop)
	{
		// A zero count makes ContinuesTaps fail, so a drag ends the series and the next tap counts
		// as 1.
		fLastTapCount = 0;
		return 0;
	}
	// Asked before the fields below are overwritten, as it compares with the previous tap. Lifts
	// at 1000 and 1300 ms in one place count 1 and 2; another at 1700 is 400 ms later and counts 1
	// again.
	bool isRepeat = ContinuesTaps(x, y);
	fLastTapCount = isRepeat ? fLastTapCount + 1 : 1;
	fLastTapTime = fRuntime.GetElapsedMS();
	fLastTapX = x;
	fLastTapY = y;
	return fLastTapCount;
}

} // namespace Kav
