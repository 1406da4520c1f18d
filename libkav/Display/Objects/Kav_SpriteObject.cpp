/*
 * Turns the player's clock into a play position, and the position into a sheet frame shown by the
 * fill paint. Update does the advancing: it steps once per call for untimed sequences, or computes
 * the position from elapsed time for timed ones, then shows the frame and reports a phase to Lua.
 * Play, Pause, SetFrame and SetTimeScale steer this by rewriting the start time, the paused time
 * and the time offset that the elapsed time is made from. Initialize comes before AddSequence,
 * because the first sequence shows its frame through the fill at once.
 */
#include "Kav_SpriteObject.h"

#include "Kav_ImageFrame.h"
#include "Kav_ImageSheetPaint.h"
#include "Kav_LuaSpriteObjectProxyVTable.h"
#include "Kav_RectPath.h"
#include "Kav_ServiceEvent.h"
#include "Kav_SpriteObjectSequence.h"
#include "Kav_SpritePlayer.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace Kav
{

static const float kScaleEpsilon = 1.1920929e-7f;
// Means that the position did not move: Update then shows no frame and sends no event.
static const int kNoPhase = -1;

static bool
IsUnitScale(float scale)
{
	return fabsf(scale - 1.0f) < kScaleEpsilon;
}

SpriteObject*
SpriteObject::Create(Kav_Allocator* allocator, const ImageSheet::Ref& sheet, SpritePlayer& player)
{
	// Frame 0 gives the rectangle its initial size; ShowFrame later adapts it to each frame shown.
	const ImageFrame* first = sheet.NotNull() ? sheet->GetFrame(0) : nullptr;
	if (!first)
	{
		return nullptr;
	}
	RectPath* path = RectPath::NewRect(allocator, (float)first->GetWidth(), (float)first->GetHeight());
	return new SpriteObject(allocator, path, sheet, player);
}

SpriteObject::SpriteObject(Kav_Allocator* allocator, RectPath* path, const ImageSheet::Ref& sheet, SpritePlayer& player) :
	RectObject(path),
	fDefaultPaint(nullptr),
	fAdoptedFill(nullptr),
	fSheet(sheet),
	fSequences(allocator),
	fPlayer(player),
	fTimeScale(1.0f),
	fCurrentSequence(0),
	fPosition(0),
	fStartTime(0),
	fPausedElapsed(0),
	fTimeOffset(0),
	fAccumulatedIndex(0),
	fAccumulatedTime(0.0f),
	fSpriteFlags(0)
{
	SetTypeName(kSpriteObjectName);
}

// The path does not own the fill (the sprite's paints are its own): it lets
// go of it before they are deleted.
SpriteObject::~SpriteObject()
{
	// Leaving the player comes first, so that it holds no pointer to a sprite being destroyed. The
	// sequences delete their own paints, one of which may be the fill, so they too wait until the
	// path has let go.
	fPlayer.RemoveSprite(this);
	GetPath().SetFill(nullptr);
	delete fAdoptedFill;
	delete fDefaultPaint;
	fSequences.Empty();
	fSheet.Release();
}

const LuaProxyVTable&
SpriteObject::ProxyVTable() const
{
	return LuaSpriteObjectProxyVTable::Instance();
}

void
SpriteObject::SetFill(Paint* paint)
{
	// The old paint is deleted only after the shape has switched to the new one, and not at all
	// when the same paint is set again. The sprite's own paints are never adopted, as the
	// destructor would otherwise delete them twice.
	Paint* previous = fAdoptedFill;
	ShapeObject::SetFill(paint);
	fAdoptedFill = (paint && !IsOwnPaint(paint)) ? paint : nullptr;
	if (previous && previous != paint)
	{
		delete previous;
	}
}

bool
SpriteObject::IsOwnPaint(const Paint* paint) const
{
	if (paint == fDefaultPaint)
	{
		return true;
	}
	for (int i = 0, count = fSequences.Length(); i < count; i++)
	{
		if (paint == fSequences[i]->GetPaint())
		{
			return true;
		}
	}
	return false;
}

void
SpriteObject::Initialize()
{
	// Only the first initialisation finds the sprite new to the player.
	bool isNew = !fDefaultPaint;
	// The ownership mode is set before the fill so that the path does not take the paint as its
	// own. The paint is stored in fDefaultPaint before SetFill so that IsOwnPaint recognises it.
	GetPath().SetPaintOwnership(ClosedPath::kFillNotOwned);
	fDefaultPaint = ImageSheetPaint::NewBitmapWithoutFrame(fSheet);
	SetFill(fDefaultPaint);
	if (isNew)
	{
		fPlayer.AddNewSprite(this);
	}
	else
	{
		fPlayer.AddSprite(this);
	}
}

void
SpriteObject::AddSequence(SpriteObjectSequence* sequence)
{
	if (!sequence)
	{
		return;
	}
	// Once one sequence brings a different sheet the flag stays set, and SetSequence then changes
	// the fill along with the sequence.
	if (!(fSpriteFlags & kHasOwnSheets))
	{
		bool hasOwnSheet = sequence->GetSheet().NotNull() && sequence->GetSheet().GetObject() != fSheet.GetObject();
		SetSpriteFlag(kHasOwnSheets, hasOwnSheet);
	}
	// The first sequence becomes the current one and shows its first frame immediately; later ones
	// wait for SetSequence.
	bool isFirst = 0 == fSequences.Length();
	fSequences.Append(sequence);
	if (isFirst)
	{
		ResetAccumulation();
		ShowPosition(0);
	}
}

void
SpriteObject::SetSpriteFlag(uint16_t bits, bool on)
{
	fSpriteFlags = on ? (fSpriteFlags | bits) : (fSpriteFlags & ~bits);
}

SpriteObjectSequence*
SpriteObject::GetCurrentSequence() const
{
	if (fCurrentSequence < 0 || fCurrentSequence >= fSequences.Length())
	{
		return nullptr;
	}
	return fSequences[fCurrentSequence];
}

bool
SpriteObject::IsRunning(const SpriteObjectSequence& sequence) const
{
	return (fSpriteFlags & kIsPlaying) && fPosition < sequence.GetPlayLength();
}

// ----------------------------------------------------------------------------
// Play control

// Back to position 0, stopped, without the began report. The trimmed flag
// describes the frame on screen, so it survives until the next frame is shown.
void
SpriteObject::Reset()
{
	// Dropping kHasBegun makes the next play report its beginning again. kHasOwnSheets describes
	// the sequences rather than the play, so it is kept.
	fSpriteFlags &= (kHasOwnSheets | kIsTrimmed);
	fPosition = 0;
	fTimeOffset = 0;
	fPausedElapsed = 0;
	fStartTime = 0;
	ResetAccumulation();
	ShowPosition(0);
}

void
SpriteObject::SetStartTime(int64_t start)
{
	// The start time is unsigned, so the part before zero moves to the offset. Jumping to 500 ms
	// when the clock is at 200 gives a start of -300: the start becomes 0 and the offset grows by
	// 300, and 200 - 0 + 300 is 500 again.
	if (start >= 0)
	{
		fStartTime = (uint64_t)start;
		return;
	}
	fStartTime = 0;
	fTimeOffset -= start;
}

void
SpriteObject::Play()
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (!sequence)
	{
		return;
	}
	// A finished play starts over from position 0, while one that is still running is left
	// undisturbed.
	if (fSpriteFlags & kHasEnded)
	{
		Reset();
	}
	if (IsRunning(*sequence))
	{
		return;
	}
	uint64_t now = fPlayer.GetTime();
	// The start is moved forward by the length of the pause: paused after 300 ms and resumed at
	// clock 1000, the play gets a start of 700.
	if (0 != fPausedElapsed)
	{
		SetStartTime((int64_t)now - (int64_t)fPausedElapsed);
		fPausedElapsed = 0;
	}
	fSpriteFlags |= kIsPlaying;
	if (0 == fStartTime)
	{
		fStartTime = now;
	}
}

void
SpriteObject::Pause()
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (!sequence || !IsRunning(*sequence))
	{
		return;
	}
	// The time offset is left out on purpose. It stays in fTimeOffset and AdvanceTimed adds it
	// again, so including it here would count it twice.
	int64_t elapsed = (int64_t)fPlayer.GetTime() - (int64_t)fStartTime;
	fPausedElapsed = elapsed > 0 ? (uint64_t)elapsed : 0;
	fStartTime = 0;
	fSpriteFlags &= ~kIsPlaying;
}

void
SpriteObject::SetSequence(const char* name)
{
	SpriteObjectSequence* current = GetCurrentSequence();
	if (!current)
	{
		return;
	}
	// A null, unknown or current name leaves the sequence as it is, but the reset below still
	// happens. Among equal names the first one other than the current sequence wins.
	if (name && 0 != strcmp(name, current->GetName()))
	{
		for (int i = 0, count = fSequences.Length(); i < count; i++)
		{
			if (i == fCurrentSequence || 0 != strcmp(name, fSequences[i]->GetName()))
			{
				continue;
			}
			fCurrentSequence = i;
			// If no sequence has a sheet of its own, the fill stays, including one set from
			// outside. Otherwise a sequence without its own paint falls back to the default one.
			if (fSpriteFlags & kHasOwnSheets)
			{
				ImageSheetPaint* paint = fSequences[i]->GetPaint();
				SetFill(paint ? paint : fDefaultPaint);
				Invalidate(kGeometryFlag | kPaintFlag);
			}
			break;
		}
	}
	// The reset follows the change of fill, so that frame 0 of the new sequence is set on the new
	// paint.
	Reset();
}

void
SpriteObject::SetFrame(int index)
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (!sequence)
	{
		return;
	}
	int count = sequence->GetCount();
	int a = index < 0 ? 0 : (index > count ? count : index);
	if (sequence->IsTimed())
	{
		// Sequence time is converted to clock time. Position 4 at 100 ms per frame starts at 400
		// ms, which at double speed is 200 ms on the clock, because AdvanceTimed multiplies by the
		// scale again.
		float d = (float)(int)sequence->GetStartTimeOfPosition(a);
		if (!IsUnitScale(fTimeScale))
		{
			d /= fTimeScale;
		}
		// The new time base alone must give position a: an offset left by an
		// earlier change of speed would move the play off it.
		fTimeOffset = 0;
		// A running play gets its start moved back by that time; a stopped one keeps it as paused
		// time for a later Play.
		if (IsRunning(*sequence))
		{
			SetStartTime((int64_t)fPlayer.GetTime() - (int)d);
		}
		else
		{
			fPausedElapsed = (uint64_t)(int)d;
		}
	}
	fPosition = a;
	// The running sum only grows, so after a jump it restarts at frame 0 and the next timed update
	// catches up.
	if (sequence->HasFrameTimes())
	{
		ResetAccumulation();
	}
	ShowPosition(a);
}

// Keeps the elapsed play time continuous across the change of speed.
void
SpriteObject::SetTimeScale(float scale)
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (sequence)
	{
		// Solves for the offset that gives the same sequence time at the new speed. After 1000 ms
		// at speed 1, changing to 2 gives 1000 / 2 - 1000 = -500, and (1000 - 500) * 2 is still
		// 1000. A stopped play is matched to the start of its current position instead.
		if (IsRunning(*sequence))
		{
			float diff = (float)((int64_t)fPlayer.GetTime() - (int64_t)fStartTime);
			fTimeOffset = (int64_t)(int)(fTimeScale * (diff + (float)fTimeOffset) / scale - diff);
		}
		else
		{
			float t0 = (float)(int)sequence->GetStartTimeOfPosition(fPosition);
			fTimeOffset = (int64_t)(t0 / scale - (float)fPausedElapsed);
		}
	}
	fTimeScale = scale;
}

// ----------------------------------------------------------------------------
// Queries

bool
SpriteObject::IsPlaying() const
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	return sequence && IsRunning(*sequence);
}

int
SpriteObject::GetFrame() const
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (!sequence)
	{
		return -1;
	}
	bool isBounce = SpriteObjectSequence::kBounce == sequence->GetLoopDirection();
	// The result counts within the sequence, not within the sheet. A finished bounce rests on its
	// first frame, a finished forward play on its last.
	if (fSpriteFlags & kHasEnded)
	{
		return isBounce ? 0 : sequence->GetCount() - 1;
	}
	// A one-frame bounce has no period: its only frame is 0 at every position.
	int period = sequence->GetPeriod();
	return period > 0 ? sequence->GetFrameOfPeriodPosition(fPosition % period) : 0;
}

int
SpriteObject::GetNumFrames() const
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	return sequence ? sequence->GetCount() : 0;
}

const char*
SpriteObject::GetSequenceName() const
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	return sequence ? sequence->GetName() : nullptr;
}

// ----------------------------------------------------------------------------
// Update

int
SpriteObject::End(int playLength)
{
	// The position is pinned to the last one even if the clock has run past it. Clearing
	// kIsPlaying stops further updates, and kHasEnded tells Play to start over.
	fPosition = playLength - 1;
	if (fSpriteFlags & kHasEnded)
	{
		return SpriteEvent::kNext;
	}
	fSpriteFlags &= ~kIsPlaying;
	fSpriteFlags |= kHasEnded;
	return SpriteEvent::kEnded;
}

int
SpriteObject::AdvanceUntimed(const SpriteObjectSequence& sequence, int playLength)
{
	// A loop count of 0 repeats without end, so the position wraps to 0.
	if (0 == sequence.GetLoopCount())
	{
		if (fPosition + 1 >= playLength)
		{
			fPosition = 0;
			return SpriteEvent::kLoop;
		}
		++fPosition;
		return SpriteEvent::kNext;
	}
	// The step onto the last position is left to End, so it is reported as the end: with a play
	// length of 4, position 2 is followed by End, which sets 3.
	if (fPosition + 1 < playLength - 1)
	{
		++fPosition;
		return SpriteEvent::kNext;
	}
	return End(playLength);
}

// Tiny frame times over a long play would overflow an int.
static int
UniformPosition(float elapsed, float timePerFrame)
{
	double position = (double)elapsed / timePerFrame;
	return position >= (double)INT32_MAX ? INT32_MAX : (int)position;
}

int
SpriteObject::AdvanceTimed(const SpriteObjectSequence& sequence, int playLength, uint64_t time)
{
	int64_t sinceStart = (int64_t)time - (int64_t)fStartTime + fTimeOffset;
	float elapsed = (float)(int32_t)sinceStart;
	if (!IsUnitScale(fTimeScale))
	{
		elapsed *= fTimeScale;
	}
	int p = sequence.HasFrameTimes() ? AccumulatedPosition(elapsed) : UniformPosition(elapsed, sequence.GetTimePerFrame());
	// A negative time offset can put the elapsed time before the start; the sprite then keeps its
	// frame.
	if (p < 0)
	{
		return kNoPhase;
	}

	if (0 == sequence.GetLoopCount())
	{
		int phase = kNoPhase;
		// The position within the pass has fallen behind the current one, so the play has wrapped.
		// With length 6 and position 5, p = 8 gives w = 2: the position goes to 0 and then on to
		// 2. The loop phase remains only when w is 0; otherwise it becomes the next phase.
		int w = p % playLength;
		if (p >= playLength && w < fPosition)
		{
			fPosition = 0;
			ResetAccumulation();
			phase = SpriteEvent::kLoop;
		}
		if (w > fPosition)
		{
			fPosition = w;
			phase = SpriteEvent::kNext;
		}
		return phase;
	}
	if (p <= fPosition)
	{
		return kNoPhase;
	}
	// The play ends when the last position is reached, not when its time is over: 4 positions of
	// 100 ms end at 300 ms.
	if (p < playLength - 1)
	{
		fPosition = p;
		return SpriteEvent::kNext;
	}
	return End(playLength);
}

void
SpriteObject::Update(lua_State* L, uint64_t time)
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (!sequence || !IsRunning(*sequence) || fStartTime > time)
	{
		return;
	}
	int playLength = sequence->GetPlayLength();
	int phase = kNoPhase;
	// The first update only reports the beginning and shows the current position; advancing starts
	// with the following one.
	if (!(fSpriteFlags & kHasBegun))
	{
		fSpriteFlags |= kHasBegun;
		phase = SpriteEvent::kBegan;
	}
	else if (!sequence->IsTimed())
	{
		phase = AdvanceUntimed(*sequence, playLength);
	}
	else
	{
		phase = AdvanceTimed(*sequence, playLength, time);
	}
	if (kNoPhase == phase)
	{
		return;
	}

	if (fPosition >= 0 && fPosition < playLength)
	{
		int hint = SpriteObjectSequence::kNoHint;
		ShowFrame(sequence->GetFrameForPosition(fPosition, &hint));
		// Only a plain step takes the sequence's bounce or loop hint; the began, loop and ended
		// phases are kept.
		if (SpriteEvent::kNext == phase && SpriteObjectSequence::kNoHint != hint)
		{
			phase = hint;
		}
	}

	// Last: a listener may remove and delete the sprite.
	if (L && HasListener(kSpriteListener))
	{
		SpriteEvent event(phase, nullptr);
		DispatchEvent(L, event);
	}
}

// ----------------------------------------------------------------------------
// Frames

void
SpriteObject::ResetAccumulation()
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	// fAccumulatedTime holds the time at which the position in fAccumulatedIndex ends, so it
	// begins with the duration of frame 0.
	fAccumulatedIndex = 0;
	if (sequence && sequence->HasFrameTimes())
	{
		fAccumulatedTime = sequence->GetFrameTime(0);
	}
}

// The sums carry over between updates: each call adds only the frames
// passed since the previous one.
int
SpriteObject::AccumulatedPosition(float elapsed)
{
	SpriteObjectSequence& sequence = *GetCurrentSequence();
	if (fAccumulatedTime > elapsed)
	{
		return fAccumulatedIndex;
	}
	int period = sequence.GetPeriod();
	int playLength = sequence.GetPlayLength();
	bool isForever = 0 == sequence.GetLoopCount();
	// Passes positions until one ends after elapsed. With frame times 100 and 200 and 250 ms
	// elapsed, index 0 ends at 100 and index 1 at 300, so the result is 1. A one-frame bounce has
	// period 0 and skips the modulo.
	while (true)
	{
		++fAccumulatedIndex;
		int frame = 0;
		if (period > 0)
		{
			frame = sequence.GetFrameOfPeriodPosition(fAccumulatedIndex % period);
		}
		fAccumulatedTime += sequence.GetFrameTime(frame);
		if (fAccumulatedTime > elapsed)
		{
			break;
		}
		// A finite play stops counting at its play length however far the time has run, and
		// AdvanceTimed takes that as the end.
		if (isForever ? !(fAccumulatedTime < elapsed || fAccumulatedIndex < playLength) : fAccumulatedIndex >= playLength)
		{
			break;
		}
	}
	return fAccumulatedIndex;
}

void
SpriteObject::ShowPosition(int position)
{
	SpriteObjectSequence* sequence = GetCurrentSequence();
	if (sequence)
	{
		ShowFrame(sequence->GetFrameForPosition(position, nullptr));
	}
}

void
SpriteObject::ShowFrame(int frame)
{
	// A fill that is not an image sheet paint, such as one given from outside, has no frame to set
	// and is left alone.
	Paint* fill = GetFill();
	ImageSheetPaint* paint = fill ? static_cast<ImageSheetPaint*>(fill->AsPaint(Paint::kImageSheet)) : nullptr;
	int count = paint ? paint->GetNumFrames() : 0;
	if (count <= 0)
	{
		return;
	}
	// Sequences may name frames that the sheet does not have, so the number is limited to the last
	// one.
	frame = frame < 0 ? 0 : (frame >= count ? count - 1 : frame);
	paint->SetFrame(frame);
	const ImageFrame* image = paint->GetImageFrame();
	SetSelfBounds((float)image->GetWidth(), (float)image->GetHeight());
	bool isTrimmed = image->IsTrimmed();
	// The previous frame counts too: going from a trimmed to an untrimmed frame needs a new
	// transform just as the opposite change does.
	if (isTrimmed || (fSpriteFlags & kIsTrimmed))
	{
		Invalidate(kTransformFlag);
	}
	SetSpriteFlag(kIsTrimmed, isTrimmed);
	Invalidate(kGeometryFlag);
	// Another frame lies elsewhere in the sheet, so the texture coordinates have to be made again
	// even if the size is unchanged.
	GetPath().SetPathFlags(ClosedPath::kFillTexCoordGeneration);
}

} // namespace Kav
