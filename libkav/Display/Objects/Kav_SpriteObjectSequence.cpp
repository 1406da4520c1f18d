/*
 * Does the arithmetic of a play: how many positions it has, when each starts and which sheet frame
 * it shows. A bounce over n frames runs up and back without doubling the frames at the ends, so
 * its pattern repeats every 2n - 2 positions, against n when playing forward. The current position
 * is kept by the sprite and passed in.
 */
#include "Kav_SpriteObjectSequence.h"

#include "Kav_ImageSheetPaint.h"
#include "Kav_ServiceEvent.h"

#include <memory>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace Kav
{

SpriteObjectSequence::SpriteObjectSequence(Kav_Allocator* allocator) :
	fPaint(nullptr),
	fSheet(),
	fName(allocator),
	fTime(0.0f),
	fFrameTimes(nullptr),
	fTimePerFrame(0.0f),
	fCount(0),
	fStart(-1),
	fFrames(nullptr),
	fLoopCount(0),
	fLoopDirection(kForward)
{
}

SpriteObjectSequence::~SpriteObjectSequence()
{
	free(fFrames);
	free(fFrameTimes);
	delete fPaint;
}

void
SpriteObjectSequence::SetSheet(const ImageSheet::Ref& sheet)
{
	if (fSheet.NotNull() || fPaint || sheet.IsNull())
	{
		return;
	}
	fSheet = sheet;
	fPaint = ImageSheetPaint::NewBitmapWithoutFrame(sheet);
}

// Long plays are counted in 64 bits and capped: a huge loopCount plays for
// as long as an int counts.
int
SpriteObjectSequence::GetPlayLength() const
{
	int64_t n = fCount;
	int64_t loops = fLoopCount;
	int64_t length = 0;
	if (kBounce != fLoopDirection)
	{
		length = n * (loops > 1 ? loops : 1);
	}
	else if (0 == loops)
	{
		// Four bouncing frames give 6 positions when endless: 0 1 2 3 2 1.
		length = 1 == n ? 1 : 2 * n - 2;
	}
	else
	{
		// The extra position brings the play back to its first frame: 4 frames and 2 loops give 2
		// * 2 * 3 + 1 = 13.
		length = n < 2 ? loops : 2 * loops * (n - 1) + 1;
	}
	return length > INT32_MAX ? INT32_MAX : (int)length;
}

int
SpriteObjectSequence::GetPeriod() const
{
	return kBounce == fLoopDirection ? 2 * fCount - 2 : fCount;
}

int
SpriteObjectSequence::GetFrameOfPeriodPosition(int d) const
{
	// The way back mirrors the way up: with 4 frames, position 4 is frame 2 and position 5 is
	// frame 1.
	return d < fCount ? d : 2 * fCount - 2 - d;
}

int16_t
SpriteObjectSequence::GetFrameForPosition(int position, int* phaseHint) const
{
	int n = fCount;
	int loops = fLoopCount;
	int hint = kNoHint;
	int e = 0;
	if (position < 0)
	{
		position = 0;
	}
	if (kForward == fLoopDirection)
	{
		// Positions past the end stay on the last frame. With 4 frames and 3 loops the last
		// position is 11, and position 9 shows frame 1.
		int64_t last = (int64_t)n * (loops > 1 ? loops : 1) - 1;
		e = position < last ? position : (int)last;
		if (e >= n)
		{
			e %= n;
		}
		hint = 0 == e ? (int)SpriteEvent::kLoop : (int)kNoHint;
	}
	else
	{
		int period = 2 * n - 2;
		if (loops >= 1)
		{
			int64_t last = 2 * (int64_t)loops * (n - 1);
			// A single frame makes the period 0, so it is handled before the modulo.
			e = n <= 1 ? 0 : (int)((position < last ? position : last) % period);
		}
		else
		{
			int last = 2 * n - 3;
			e = 1 == n ? 0 : (position < last ? position : last) % period;
		}
		if (e >= n)
		{
			e = period - e;
		}
		else if (e == n - 1)
		{
			hint = SpriteEvent::kBounce;
		}
		else if (0 == e)
		{
			hint = SpriteEvent::kLoop;
		}
	}
	if (phaseHint)
	{
		*phaseHint = hint;
	}
	// A start means consecutive frames, so start 5 and e = 2 show sheet frame 7; otherwise e
	// indexes the explicit list.
	return (int16_t)(fStart >= 0 ? fStart + e : fFrames[e]);
}

float
SpriteObjectSequence::GetStartTimeOfPosition(int a) const
{
	if (!fFrameTimes)
	{
		return fTimePerFrame * (float)a;
	}
	float sum = 0.0f;
	// Adds up the frames before the position: times of 100, 200 and 50 make position 2 start at
	// 300.
	for (int i = 0; i < a && i < fCount; i++)
	{
		sum += fFrameTimes[i];
	}
	return sum;
}

} // namespace Kav
