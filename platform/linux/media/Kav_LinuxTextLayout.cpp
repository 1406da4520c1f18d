#include "Kav_LinuxTextLayout.h"

#include "Kav_LinuxFontMaps.h"
#include "Kav_String.h"

#include <pango/pangocairo.h>

#include <limits.h>
#include <string.h>

namespace Kav
{

namespace
{

// Copies the surface's rows, tightly packed, into bits.
void
CopyRows(cairo_surface_t* surface, uint8_t* bits, uint32_t width, uint32_t height)
{
	const uint8_t* row = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	for (uint32_t y = 0; y < height; y++, row += stride)
	{
		memcpy(bits + (size_t)y * width, row, width);
	}
}

double
ToPixels(int units)
{
	return (double)units / PANGO_SCALE;
}

// The Pango context every layout of a thread shares (Pango's font maps are
// per thread): set up once for Cairo A8 surfaces, with unhinted advances so
// a line measures the same at every position. Freed when its thread ends.
class ThreadContext
{
	public:
		~ThreadContext()
		{
			if (fContext) { g_object_unref(fContext); }
		}

		// The thread's font map also learns here of font files added since
		// it last asked.
		PangoContext* Get()
		{
			PangoFontMap* map = LinuxFontMaps::ForThisThread();
			if (!fContext) { fContext = Create(map); }
			return fContext;
		}

	private:
		static PangoContext* Create(PangoFontMap* map)
		{
			// The context takes the surface's options; it keeps no reference
			// to the surface or the Cairo context.
			cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
			cairo_t* cairo = cairo_create(surface);
			PangoContext* context = pango_font_map_create_context(map);
			pango_cairo_update_context(cairo, context);
			cairo_destroy(cairo);
			cairo_surface_destroy(surface);

			cairo_font_options_t* options = cairo_font_options_create();
			cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
			cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
			pango_cairo_context_set_font_options(context, options);
			cairo_font_options_destroy(options);
			return context;
		}

	private:
		PangoContext* fContext = nullptr;
};

thread_local ThreadContext tContext;

} // namespace

LinuxTextLayout::Alignment
LinuxTextLayout::AlignmentForName(const char* name)
{
	if (Kav_StringCompare(name, "center") == 0) { return kAlignCenter; }
	if (Kav_StringCompare(name, "right") == 0) { return kAlignRight; }
	return kAlignLeft;
}

LinuxTextLayout::LinuxTextLayout(const std::string& text, const PangoFontDescription* font) :
	fLayout(pango_layout_new(tContext.Get()))
{
	pango_layout_set_font_description(fLayout, font);
	pango_layout_set_text(fLayout, text.c_str(), (int)text.size());
}

void
LinuxTextLayout::Reset(const std::string& text, const PangoFontDescription* font)
{
	// A new font may be a file added since the layout was made.
	LinuxFontMaps::ForThisThread();
	pango_layout_set_width(fLayout, -1);
	pango_layout_set_alignment(fLayout, PANGO_ALIGN_LEFT);
	if (font) { pango_layout_set_font_description(fLayout, font); }
	pango_layout_set_text(fLayout, text.c_str(), (int)text.size());
}

LinuxTextLayout::~LinuxTextLayout()
{
	g_object_unref(fLayout);
}

void
LinuxTextLayout::WrapInside(int width)
{
	if (width <= 0) { return; }
	// Pango's own units must not overflow.
	int maxWidth = INT_MAX / PANGO_SCALE;
	pango_layout_set_width(fLayout, (width < maxWidth ? width : maxWidth) * PANGO_SCALE);
	pango_layout_set_wrap(fLayout, PANGO_WRAP_WORD_CHAR);
}

void
LinuxTextLayout::SetAlignment(Alignment alignment)
{
	PangoAlignment value = alignment == kAlignCenter ? PANGO_ALIGN_CENTER
		: alignment == kAlignRight                   ? PANGO_ALIGN_RIGHT
													 : PANGO_ALIGN_LEFT;
	pango_layout_set_alignment(fLayout, value);
}

void
LinuxTextLayout::GetSize(double& width, double& height) const
{
	PangoRectangle logical;
	pango_layout_get_extents(fLayout, nullptr, &logical);
	width = ToPixels(logical.width);
	height = ToPixels(logical.height);
}

double
LinuxTextLayout::GetBaseline() const
{
	return ToPixels(pango_layout_get_baseline(fLayout));
}

// Glyphs are drawn into a four-byte surface and its alpha taken: the image
// library composites a glyph onto four bytes through a fast path of its own
// but onto one byte through its general one, which clears some 24 KB of
// scanline buffers for every glyph. Solid white over nothing leaves the
// same alpha either way. Only the largest texts, whose four-byte surface
// would be too big a scratch buffer to keep, are drawn straight.
void
LinuxTextLayout::Draw(uint8_t* bits, uint32_t width, uint32_t height) const
{
	const size_t kMostScratchPixels = 256 * 1024;
	size_t pixels = (size_t)width * height;
	if (pixels == 0 || pixels > kMostScratchPixels)
	{
		DrawIntoCoverage(bits, width, height);
		return;
	}

	// Kept by the thread between texts: the layout threads draw one after
	// another.
	thread_local std::vector<uint32_t> tScratch;
	if (tScratch.size() < pixels)
	{
		tScratch.resize(pixels);
	}
	uint32_t* argb = tScratch.data();
	memset(argb, 0, pixels * sizeof(uint32_t));
	cairo_surface_t* surface = cairo_image_surface_create_for_data(
		reinterpret_cast<unsigned char*>(argb), CAIRO_FORMAT_ARGB32, (int)width, (int)height, (int)width * 4);
	cairo_t* context = cairo_create(surface);
	cairo_set_source_rgba(context, 1.0, 1.0, 1.0, 1.0);
	cairo_move_to(context, 0.0, 0.0);
	pango_cairo_show_layout(context, fLayout);
	cairo_surface_flush(surface);
	// Nothing drawn rather than a part.
	if (cairo_status(context) == CAIRO_STATUS_SUCCESS)
	{
		for (size_t i = 0; i < pixels; i++)
		{
			bits[i] = (uint8_t)(argb[i] >> 24);
		}
	}
	cairo_destroy(context);
	cairo_surface_destroy(surface);
}

// Cairo draws straight into bits when its rows are that long (A8 rows are
// whole multiples of 4 bytes, as the bitmaps' sides are), else into its own
// surface, copied after.
void
LinuxTextLayout::DrawIntoCoverage(uint8_t* bits, uint32_t width, uint32_t height) const
{
	bool isDirect = cairo_format_stride_for_width(CAIRO_FORMAT_A8, (int)width) == (int)width;
	cairo_surface_t* surface = isDirect
		? cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_A8, (int)width, (int)height, (int)width)
		: cairo_image_surface_create(CAIRO_FORMAT_A8, (int)width, (int)height);
	cairo_t* context = cairo_create(surface);
	cairo_set_source_rgba(context, 1.0, 1.0, 1.0, 1.0);
	cairo_move_to(context, 0.0, 0.0);
	pango_cairo_show_layout(context, fLayout);
	cairo_surface_flush(surface);
	if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
	{
		// Nothing drawn rather than a part.
		if (isDirect) { memset(bits, 0, (size_t)width * height); }
	}
	else if (!isDirect)
	{
		CopyRows(surface, bits, width, height);
	}
	cairo_destroy(context);
	cairo_surface_destroy(surface);
}

int
LinuxTextLayout::ToIndex(size_t offset) const
{
	const char* text = pango_layout_get_text(fLayout);
	size_t length = strlen(text);
	if (offset > length) { offset = length; }
	while (offset > 0 && (text[offset] & 0xc0) == 0x80) { offset--; }
	return (int)offset;
}

size_t
LinuxTextLayout::AfterTrailing(int index, int trailing) const
{
	const char* text = pango_layout_get_text(fLayout);
	const char* at = text + index;
	for (int i = 0; i < trailing && *at; i++) { at = g_utf8_next_char(at); }
	return (size_t)(at - text);
}

LinuxTextLayout::Box
LinuxTextLayout::GetCaret(size_t offset) const
{
	PangoRectangle strong;
	pango_layout_get_cursor_pos(fLayout, ToIndex(offset), &strong, nullptr);
	return Box{ ToPixels(strong.x), ToPixels(strong.y), 0.0, ToPixels(strong.height) };
}

std::vector<LinuxTextLayout::Box>
LinuxTextLayout::GetSelection(size_t from, size_t to) const
{
	std::vector<Box> boxes;
	int start = ToIndex(from);
	int end = ToIndex(to);
	if (end <= start) { return boxes; }
	PangoLayoutIter* iter = pango_layout_get_iter(fLayout);
	do
	{
		PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
		int lineEnd = line->start_index + line->length;
		if (line->start_index >= end) { break; }
		if (lineEnd < start) { continue; }
		int top = 0;
		int bottom = 0;
		pango_layout_iter_get_line_yrange(iter, &top, &bottom);
		int* ranges = nullptr;
		int count = 0;
		pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
		// Pango gives the stretches beyond the line's text apart: ranges that
		// touch make one box.
		size_t lineFirst = boxes.size();
		for (int i = 0; i < count; i++)
		{
			double left = ToPixels(ranges[2 * i]);
			double right = ToPixels(ranges[2 * i + 1]);
			if (!(right > left)) { continue; }
			Box* last = boxes.size() > lineFirst ? &boxes.back() : nullptr;
			if (last && left <= last->x + last->width) { last->width = right - last->x; }
			else { boxes.push_back(Box{ left, ToPixels(top), right - left, ToPixels(bottom - top) }); }
		}
		g_free(ranges);
	} while (pango_layout_iter_next_line(iter));
	pango_layout_iter_free(iter);
	return boxes;
}

// A line broken inside a paragraph ends where the next begins, and the caret
// at that offset stands on the next line: the end kept on this line is before
// its last character (the space it broke at).
void
LinuxTextLayout::GetLine(size_t offset, size_t& start, size_t& end) const
{
	int number = 0;
	pango_layout_index_to_line_x(fLayout, ToIndex(offset), FALSE, &number, nullptr);
	PangoLayoutLine* line = pango_layout_get_line_readonly(fLayout, number);
	start = (size_t)line->start_index;
	end = start + (size_t)line->length;
	PangoLayoutLine* next = pango_layout_get_line_readonly(fLayout, number + 1);
	if (next && (size_t)next->start_index == end && end > start)
	{
		const char* text = pango_layout_get_text(fLayout);
		end = (size_t)(g_utf8_find_prev_char(text, text + end) - text);
	}
}

size_t
LinuxTextLayout::GetOffsetOnNextLine(size_t offset, int direction) const
{
	int number = 0;
	int x = 0;
	pango_layout_index_to_line_x(fLayout, ToIndex(offset), FALSE, &number, &x);
	int target = number + (direction < 0 ? -1 : 1);
	if (target < 0) { return 0; }
	if (target >= pango_layout_get_line_count(fLayout)) { return strlen(pango_layout_get_text(fLayout)); }
	int index = 0;
	int trailing = 0;
	pango_layout_line_x_to_index(pango_layout_get_line_readonly(fLayout, target), x, &index, &trailing);
	return AfterTrailing(index, trailing);
}

size_t
LinuxTextLayout::GetOffsetAt(double x, double y) const
{
	int index = 0;
	int trailing = 0;
	pango_layout_xy_to_index(fLayout, (int)(x * PANGO_SCALE), (int)(y * PANGO_SCALE), &index, &trailing);
	return AfterTrailing(index, trailing);
}

} // namespace Kav
