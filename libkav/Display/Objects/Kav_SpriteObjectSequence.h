#ifndef Kav_SpriteObjectSequence_H
#define Kav_SpriteObjectSequence_H

#include "Kav_Allocator.h"
#include "Kav_ImageSheet.h"
#include "Kav_String.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class ImageSheetPaint;

// One named run of sheet frames that a sprite plays: consecutive frames
// from a start or an explicit list, a duration for the whole pass or per
// frame, how often to play and in which direction.
class SpriteObjectSequence
{
	public:
		enum Direction
		{
			kForward = 0,
			kBounce = 1
		};

		// No hint for GetFrameForPosition.
		enum
		{
			kNoHint = -1
		};

	public:
		// Reads the sequence table at index. Null when it names no frame: no
		// start and no frames table, or an empty frames table. A sheet value
		// that is not an "ImageSheet" raises the Lua type error.
		static SpriteObjectSequence* Create(Kav_Allocator* allocator, lua_State* L, int index);

	public:
		~SpriteObjectSequence();

		SpriteObjectSequence(const SpriteObjectSequence&) = delete;
		SpriteObjectSequence& operator=(const SpriteObjectSequence&) = delete;

	public:
		// Gives the sequence its own sheet and a paint over it; nothing when it
		// already has either or sheet is empty.
		void SetSheet(const ImageSheet::Ref& sheet);

		// The 0-based sheet frame shown at a play position. phaseHint, when
		// given, receives SpriteEvent's bounce or loop phase, or kNoHint.
		int16_t GetFrameForPosition(int position, int* phaseHint) const;
		// Positions of one whole play (P).
		int GetPlayLength() const;
		// The period of the frame pattern: 2n - 2 when bouncing, n forward.
		int GetPeriod() const;
		// The frame of the sequence (0 .. count - 1) at a position of the period.
		int GetFrameOfPeriodPosition(int d) const;
		// Untimed sequences advance one position per update. A time that
		// truncates to 0 ms gives no frame time to divide by: untimed too.
		bool IsTimed() const { return fTimePerFrame > 0.0f || fFrameTimes; }
		bool HasFrameTimes() const { return fFrameTimes != nullptr; }
		float GetFrameTime(int frame) const { return fFrameTimes[frame]; }
		// When position a starts, in ms of play time.
		float GetStartTimeOfPosition(int a) const;

		ImageSheetPaint* GetPaint() const { return fPaint; }
		const ImageSheet::Ref& GetSheet() const { return fSheet; }
		const char* GetName() const { return fName.GetString(); }
		float GetTime() const { return fTime; }
		float GetTimePerFrame() const { return fTimePerFrame; }
		int GetCount() const { return fCount; }
		int GetStart() const { return fStart; }
		int GetLoopCount() const { return fLoopCount; }
		int GetLoopDirection() const { return fLoopDirection; }

	private:
		explicit SpriteObjectSequence(Kav_Allocator* allocator);

		bool ReadFrames(lua_State* L, int index);
		void ReadTime(lua_State* L, int index);

	private:
		ImageSheetPaint* fPaint;
		ImageSheet::Ref fSheet;
		String fName;
		float fTime;
		float* fFrameTimes;
		float fTimePerFrame;
		int16_t fCount;
		int16_t fStart;
		int16_t* fFrames;
		int32_t fLoopCount;
		int32_t fLoopDirection;
};

} // namespace Kav

#endif
