#ifndef Kav_LinuxTextLayout_H
#define Kav_LinuxTextLayout_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace Kav
{

// A Pango layout set up for a Cairo A8 surface, as the text bitmaps lay
// their text out: measuring, rendering and the native text controls' carets
// all use it, so the caret stands where the glyphs are drawn. Positions are
// pixels from the top left of the text's box, offsets are bytes into the
// text. Pango's font maps are per thread: a layout is used on the thread
// that made it, and the layouts of a thread share one Pango context.
class LinuxTextLayout
{
	public:
		enum Alignment
		{
			kAlignLeft = 0,
			kAlignCenter = 1,
			kAlignRight = 2
		};

		// A caret (width 0) or a stretch of selected text on one line.
		struct Box
		{
				double x, y, width, height;
		};

	public:
		// "center" and "right"; anything else (or null) is left.
		static Alignment AlignmentForName(const char* name);

	public:
		LinuxTextLayout(const std::string& text, const PangoFontDescription* font);
		~LinuxTextLayout();

		LinuxTextLayout(const LinuxTextLayout&) = delete;
		LinuxTextLayout& operator=(const LinuxTextLayout&) = delete;

	public:
		// Another text on the same layout, unwrapped and left-aligned as a
		// new one (font null: the font stays); Pango keeps what it can of
		// its earlier work.
		void Reset(const std::string& text, const PangoFontDescription* font);

		// Lines break inside a width above 0 (at words, else anywhere); 0 or
		// less keeps one line per paragraph. Pango lays the text out again
		// only when the width or the alignment changes.
		void WrapInside(int width);
		void SetAlignment(Alignment alignment);

		// The logical size in pixels, fractions kept.
		void GetSize(double& width, double& height) const;
		double GetBaseline() const;
		// White coverage into bits (zeroed, rows of width bytes).
		void Draw(uint8_t* bits, uint32_t width, uint32_t height) const;
		// The same coverage drawn straight into a one-byte surface, as Draw
		// does for the largest texts; the same bytes, more slowly.
		void DrawIntoCoverage(uint8_t* bits, uint32_t width, uint32_t height) const;

		// Where the caret stands before the offset (clamped to the text).
		Box GetCaret(size_t offset) const;
		// The boxes covering the text from one offset to the other, one per
		// line; a line left by the selection is covered to its right end.
		std::vector<Box> GetSelection(size_t from, size_t to) const;
		// The first offset of the line holding the offset, and the offset at
		// its end (before the line break).
		void GetLine(size_t offset, size_t& start, size_t& end) const;
		// The offset on the line above (-1) or below (1) nearest the caret's
		// x; the text's start above the first line, its end below the last.
		size_t GetOffsetOnNextLine(size_t offset, int direction) const;
		// The offset whose caret is nearest the point.
		size_t GetOffsetAt(double x, double y) const;

	private:
		// An offset Pango takes: inside the text, on a character's start.
		int ToIndex(size_t offset) const;
		// The offset trailing characters after the index.
		size_t AfterTrailing(int index, int trailing) const;

	private:
		PangoLayout* fLayout;
};

} // namespace Kav

#endif
