/*
 * Reads an animation sequence from a Lua table and maps playback positions to sheet frames. Create
 * fills the object in a fixed order: the frames come before the times, which need the frame count.
 * Afterwards the position methods do plain arithmetic on fCount, fLoopCount and fLoopDirection. A
 * position counts frames shown since the start, across loops, and is folded back into a single
 * pass to find its frame.
 */
#include "Kav_SpriteObjectSequence.h"

#include "Kav_ImageSheetPaint.h"
#include "Kav_Lua.h"
#include "Kav_ServiceEvent.h"

#include "lauxlib.h"

#include <memory>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace Kav
{

// Frame counts are 16-bit: a longer list keeps its first frames.
static const int kMaxCount = 32767;

static int16_t
ClampedCount(int count)
{
	return (int16_t)(count > kMaxCount ? kMaxCount : count);
}

SpriteObjectSequence*
SpriteObjectSequence::Create(Kav_Allocator* allocator, lua_State* L, int index)
{
	// Made absolute, because each field pushed below would shift a relative index.
	index = Lua::Normalize(L, index);
	SpriteObjectSequence* sequence = new SpriteObjectSequence(allocator);

	lua_getfield(L, index, "name");
	const char* name = lua_tostring(L, -1);
	sequence->fName.Set(name ? name : "");
	lua_pop(L, 1);

	lua_getfield(L, index, "loopCount");
	int64_t loops = (int64_t)lua_tointeger(L, -1);
	// The sign is dropped, so -3 plays as 3. In 64 bits -2147483648 can be negated, and is then
	// capped at 2147483647.
	loops = loops < 0 ? -loops : loops;
	sequence->fLoopCount = (int32_t)(loops > INT32_MAX ? INT32_MAX : loops);
	lua_pop(L, 1);

	lua_getfield(L, index, "loopDirection");
	const char* direction = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	sequence->fLoopDirection = (direction && 0 == strcasecmp(direction, "bounce")) ? kBounce : kForward;
	lua_pop(L, 1);

	if (! sequence->ReadFrames(L, index))
	{
		delete sequence;
		return nullptr;
	}
	sequence->ReadTime(L, index);

	lua_getfield(L, index, "sheet");
	if (lua_isuserdata(L, -1))
	{
		// A failed check raises: the sequence must not leak.
		std::unique_ptr<SpriteObjectSequence> guard(sequence);
		const ImageSheet::Ref& sheet = ImageSheet::CheckUserdata(L, lua_gettop(L));
		// The check has passed, so the guard gives up the sequence, which is returned to the
		// caller.
		guard.release()->SetSheet(sheet);
	}
	lua_pop(L, 1);
	return sequence;
}

SpriteObjectSequence::SpriteObjectSequence(Kav_Allocator* allocator)
:	fPaint(nullptr),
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
	// The arrays come from malloc and need free; the paint is an object owned by the sequence and
	// needs delete.
	free(fFrames);
	free(fFrameTimes);
	delete fPaint;
}

// A start of 1 or more names a consecutive run; otherwise the frames table
// lists them. No frame at all gives no sequence.
bool
SpriteObjectSequence::ReadFrames(lua_State* L, int index)
{
	lua_getfield(L, index, "start");
	int start = (int)lua_tointeger(L, -1);
	lua_pop(L, 1);

	if (start >= 1)
	{
		lua_getfield(L, index, "count");
		int count = (int)lua_tointeger(L, -1);
		lua_pop(L, 1);
		// A missing count, or one below 2, gives a single frame. Lua numbers frames from 1 and the
		// sequence from 0: start 5 with count 3 stores fStart 4 and covers frames 4, 5 and 6.
		fCount = count < 2 ? 1 : ClampedCount(count);
		fStart = (int16_t)(start - 1);
		return true;
	}

	lua_getfield(L, index, "frames");
	int frames = lua_gettop(L);
	int count = lua_istable(L, frames) ? (int)lua_objlen(L, frames) : 0;
	if (count <= 0)
	{
		lua_pop(L, 1);
		return false;
	}
	fCount = ClampedCount(count);
	// A negative start tells GetFrameForPosition to read fFrames instead of counting on from
	// fStart.
	fStart = -1;
	fFrames = static_cast<int16_t*>(malloc(sizeof(int16_t) * fCount));
	for (int i = 0; i < fCount; i++)
	{
		lua_rawgeti(L, frames, i + 1);
		fFrames[i] = (int16_t)(lua_tointeger(L, -1) - 1);
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	return true;
}

// An empty time table has nothing to give the frames: it counts as untimed.
void
SpriteObjectSequence::ReadTime(lua_State* L, int index)
{
	lua_getfield(L, index, "time");
	int time = lua_gettop(L);
	if (lua_isnumber(L, time))
	{
		fTime = (float)lua_tonumber(L, time);
	}
	else if (lua_istable(L, time) && lua_objlen(L, time) > 0)
	{
		int given = (int)lua_objlen(L, time);
		fFrameTimes = static_cast<float*>(malloc(sizeof(float) * fCount));
		for (int i = 0; i < fCount; i++)
		{
			// A short list repeats its last entry: times 100 and 200 for four frames give 100,
			// 200, 200, 200. Surplus entries are ignored, and values below 1 become 1.
			lua_rawgeti(L, time, (i < given ? i : given - 1) + 1);
			int value = (int)lua_tointeger(L, -1);
			fFrameTimes[i] = (float)(value < 1 ? 1 : value);
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	// fCount is at least 1 once ReadFrames has succeeded. The total is cut to a whole number
	// first: 1000 over 8 frames gives 125 each.
	fTimePerFrame = (float)(int)fTime / (float)fCount;
}

void
SpriteObjectSequence::SetSheet(const ImageSheet::Ref& sheet)
{
	// The first valid sheet stays; later calls change nothing, so the paint keeps matching the
	// sheet.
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
		length = 1 == n ? 1 : 2 * n - 2;
	}
	else
	{
		// A counted bounce ends back on the first frame, hence the extra 1: four frames and two
		// loops give 2 * 2 * 3 + 1 = 13 positions.
		length = n < 2 ? loops : 2 * loops * (n - 1) + 1;
	}
	return length > INT32_MAX ? INT32_MAX : (int)length;
}

// The number of positions before the pattern repeats. A bounce shows its end frames once per
// period, so four frames give 6; a single bouncing frame gives 0, which must not be used as a
// divisor.
int
SpriteObjectSequence::GetPeriod() const
{
	return kBounce == fLoopDirection ? 2 * fCount - 2 : fCount;
}

int
SpriteObjectSequence::GetFrameOfPeriodPosition(int d) const
{
	// Expects d within one period. With four bouncing frames, d from 0 to 5 gives 0, 1, 2, 3, 2,
	// 1.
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
		// The product is taken in 64 bits since it can exceed an int. Positions past the end hold
		// the last frame: with four frames and two loops, position 9 becomes 7 and then frame 3.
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
			// The single-frame case is settled first, as its period is 0 and the modulus would
			// divide by zero.
			e = n <= 1 ? 0 : (int)((position < last ? position : last) % period);
		}
		else
		{
			int last = 2 * n - 3;
			e = 1 == n ? 0 : (position < last ? position : last) % period;
		}
		// Past the turning point the index is mirrored: with four frames the period is 6, so 4
		// becomes 2. The way back gives no hint; the turning frame gives kBounce.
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
	return (int16_t)(fStart >= 0 ? fStart + e : fFrames[e]);
}

float
SpriteObjectSequence::GetStartTimeOfPosition(int a) const
{
	if (! fFrameTimes)
	{
		return fTimePerFrame * (float)a;
	}
	float sum = 0.0f;
	// Adds the times of the frames before position a: with times 100, 200 and 200, position 2
	// starts at 300.
	for (int i = 0; i < a && i < fCount; i++)
	{
		sum += fFrameTimes[i];
	}
	return sum;
}

} // namespace Kav
