#ifndef Kav_SpriteObject_H
#define Kav_SpriteObject_H

#include "Kav_ImageSheet.h"
#include "Kav_PtrArray.h"
#include "Kav_RectObject.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class ImageSheetPaint;
class SpriteObjectSequence;
class SpritePlayer;

// A rectangle whose fill shows one frame of an image sheet at a time and
// steps through the frames of named sequences as the player's clock runs.
// Progress reaches Lua as "sprite" events. A sprite without any sequence
// (its data named no frame) stays still and answers as empty.
class SpriteObject : public RectObject
{
	public:
		enum Flag
		{
			kIsPlaying = 0x01,
			kHasBegun = 0x02,
			kHasEnded = 0x04,
			kHasOwnSheets = 0x10,
			kIsTrimmed = 0x20
		};

	public:
		// Null when the sheet has no frames.
		static SpriteObject* Create(Kav_Allocator* allocator, const ImageSheet::Ref& sheet, SpritePlayer& player);

	public:
		virtual ~SpriteObject();

	public:
		virtual const LuaProxyVTable& ProxyVTable() const override;
		// The path does not own a sprite's fill; a paint given from outside
		// (Lua's fill or setFillColor) is the sprite's to delete.
		virtual void SetFill(Paint* paint) override;

	public:
		// Installs the frameless paint over the sheet and joins the player.
		void Initialize();
		// Takes ownership; null is ignored.
		void AddSequence(SpriteObjectSequence* sequence);

		void Play();
		void Pause();
		// Null keeps the current sequence; the sprite is stopped at its start.
		void SetSequence(const char* name);
		void SetFrame(int index);
		// The caller keeps scale at 0.05 or more.
		void SetTimeScale(float scale);
		float GetTimeScale() const { return fTimeScale; }

		bool IsPlaying() const;
		// 0-based frame of the current sequence; -1 without a sequence.
		int GetFrame() const;
		int GetNumFrames() const;
		// Null without a sequence.
		const char* GetSequenceName() const;

		// Advances by the player's clock; may send a "sprite" event, after
		// which the sprite may be gone.
		void Update(lua_State* L, uint64_t time);

		uint16_t GetSpriteFlags() const { return fSpriteFlags; }

	private:
		SpriteObject(Kav_Allocator* allocator, RectPath* path, const ImageSheet::Ref& sheet, SpritePlayer& player);

		SpriteObjectSequence* GetCurrentSequence() const;
		void SetSpriteFlag(uint16_t bits, bool on);
		void Reset();
		void ResetAccumulation();
		int AccumulatedPosition(float elapsed);
		void ShowFrame(int frame);
		void ShowPosition(int position);
		// Playing with the position inside the play.
		bool IsRunning(const SpriteObjectSequence& sequence) const;
		// The phase of reaching the last position of a finite play.
		int End(int playLength);
		// A start before the player's clock began goes into the time offset.
		void SetStartTime(int64_t start);
		int AdvanceUntimed(const SpriteObjectSequence& sequence, int playLength);
		int AdvanceTimed(const SpriteObjectSequence& sequence, int playLength, uint64_t time);

	private:
		bool IsOwnPaint(const Paint* paint) const;

	private:
		ImageSheetPaint* fDefaultPaint;
		Paint* fAdoptedFill;
		ImageSheet::Ref fSheet;
		PtrArray<SpriteObjectSequence> fSequences;
		SpritePlayer& fPlayer;
		float fTimeScale;
		int32_t fCurrentSequence;
		int32_t fPosition;
		uint64_t fStartTime;
		uint64_t fPausedElapsed;
		int64_t fTimeOffset;
		int32_t fAccumulatedIndex;
		float fAccumulatedTime;
		uint16_t fSpriteFlags;
};

} // namespace Kav

#endif
