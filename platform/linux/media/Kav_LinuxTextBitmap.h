#ifndef Kav_LinuxTextBitmap_H
#define Kav_LinuxTextBitmap_H

#include "Kav_LinuxTextLayout.h"
#include "Kav_PlatformBitmap.h"

#include <atomic>
#include <memory>
#include <stdint.h>
#include <string>
#include <thread>

namespace Kav
{

class LinuxTextWorkers;

// Text rendered by Pango into an 8-bit coverage mask. The size is settled
// when the text is laid out; the pixels are rendered when the renderer asks
// for them and may be freed right after the upload. A bitmap given another
// text (SetText) keeps its layout and pixel buffer from then on, so a text
// that changes every frame reuses them instead of making new ones.
class LinuxTextBitmap : public PlatformBitmap
{
	public:
		// The largest texture side the renderer takes: bitmaps are clamped to
		// it. The host sets it once the GL context exists.
		static void SetMaxTextureSize(int size);
		static int GetMaxTextureSize();

		// Frees the layouts kept for bitmaps (they render with fresh ones):
		// the font caches can then be emptied at exit.
		static void ReleaseKeptLayouts();

	public:
		// Text wraps inside a width above 0 and breaks at "\n"; a side of 0 or
		// less takes the text's natural size. Sides are rounded up to multiples
		// of 4 and clamped to maxTextureSize.
		LinuxTextBitmap(
			const char* text, const PangoFontDescription* font, int width, int height,
			const char* alignment, int maxTextureSize);
		virtual ~LinuxTextBitmap();

		// Lays another text out in this bitmap, with the constructor's
		// arguments: size, baseline and pixels follow the new text. Arguments
		// the bitmap was prepared for take the prepared result.
		void SetText(
			const char* text, const PangoFontDescription* font, int width, int height,
			const char* alignment, int maxTextureSize);

		// Takes SetText's arguments for Prepare, which lays the text out and
		// renders it, maybe on another thread. A bitmap still waiting for an
		// earlier Prepare is taken back from it first.
		void Expect(
			const char* text, const PangoFontDescription* font, int width, int height,
			const char* alignment, int maxTextureSize);
		// Handed to the workers at a slot of their queue: every other call
		// has them finish it first.
		void SetPending(LinuxTextWorkers& workers, size_t slot);
		bool IsPending() const { return fIsPending.load(std::memory_order_acquire); }
		// With a layout of the calling thread; ends the pending state.
		void Prepare(LinuxTextLayout& layout);

		// The workers' record of a pending bitmap, under their lock: its slot
		// in their queue, or kNotQueued once a thread took it.
		static constexpr size_t kNotQueued = SIZE_MAX;
		size_t GetQueueSlot() const { return fQueueSlot; }
		void SetQueueSlot(size_t slot) { fQueueSlot = slot; }
		// Taken back from the queue unprepared: no longer pending.
		void Unqueue();

	public:
		virtual void* GetBits(Kav_Allocator* context) override;
		virtual void FreeBits() override;
		virtual uint32_t Width() const override
		{
			WaitUntilPrepared();
			return fWidth;
		}
		virtual uint32_t Height() const override
		{
			WaitUntilPrepared();
			return fHeight;
		}
		virtual Format GetFormat() const override { return kMask; }

	public:
		// Height / 2 minus the first line's baseline, in pixels.
		float GetBaselineOffset() const
		{
			WaitUntilPrepared();
			return fBaselineOffset;
		}

	private:
		void WaitUntilPrepared() const
		{
			if (IsPending()) { FinishPending(); }
		}
		// Has the workers finish this bitmap, out of line: the workers include
		// this header.
		void FinishPending() const;
		// Takes the bitmap back from the workers, or waits for the thread
		// preparing it.
		void Withdraw();
		// Font and alignment for the next text; true when the font changed.
		bool TakeFont(const PangoFontDescription* font, const char* alignment);
		bool IsPreparedFor(
			const char* text, const PangoFontDescription* font, int width, int height,
			const char* alignment, int maxTextureSize) const;
		// Takes the text, mended and cut; how many times longer it was.
		double TakeText(const char* text);
		void LayOut(const char* text, int width, int height, int maxTextureSize);
		// Measures fText with the layout; the clamping is reported apart, on
		// the thread that asked for the text.
		void Measure(LinuxTextLayout& layout, double cutRatio, int width, int height, int maxTextureSize);
		void WarnIfClamped() const;
		// The pixel buffer, zeroed, for the current size; null when out of memory.
		uint8_t* ClearedBits();
		// The kept layout when it belongs to this thread, else a new kept one.
		LinuxTextLayout& LayoutForThisThread();
		void KeepLayout(LinuxTextLayout* layout);
		void DropLayout();
		void Render(uint8_t* bits);
		void Draw(LinuxTextLayout& layout, uint8_t* bits) const;
		void ReleaseBits();

	private:
		std::string fText;
		PangoFontDescription* fFont;
		uint32_t fWidth;
		uint32_t fHeight;
		// The sides before the clamping to the largest texture.
		uint32_t fMeasuredWidth;
		uint32_t fMeasuredHeight;
		int fMaxTextureSize;
		bool fIsMultiline;
		LinuxTextLayout::Alignment fAlignment;
		float fBaselineOffset;
		uint8_t* fBits;
		size_t fBitsCapacity;
		// fBits holds the current text's pixels.
		bool fIsRendered;
		// Set by SetText: layout and pixel buffer outlive each render.
		bool fKeepsBuffers;
		// fFont changed since the kept layout took it.
		bool fIsLayoutFontStale;
		// The kept layout holds an earlier text: Prepare measured with another.
		bool fIsLayoutTextStale;
		// Expect's arguments, laid out and rendered by Prepare.
		bool fIsPrepared;
		std::string fPreparedText;
		int fPreparedWidth;
		int fPreparedHeight;
		// The layout last measured with, kept for the next render.
		std::unique_ptr<LinuxTextLayout> fLayout;
		std::thread::id fLayoutThread;
		// The bitmaps keeping a layout, linked for ReleaseKeptLayouts.
		LinuxTextBitmap* fKeptPrevious;
		LinuxTextBitmap* fKeptNext;
		// Between SetPending and the end of Prepare or Unqueue.
		std::atomic<bool> fIsPending;
		// Set by SetPending; the workers' lock guards fQueueSlot.
		LinuxTextWorkers* fWorkers;
		size_t fQueueSlot;
};

} // namespace Kav

#endif
