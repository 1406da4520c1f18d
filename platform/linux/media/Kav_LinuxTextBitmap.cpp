#include "Kav_LinuxTextBitmap.h"

#include "Kav_LinuxFontMaps.h"
#include "Kav_Log.h"
#include "Kav_String.h"

#include <pango/pangocairo.h>

#include <mutex>

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

// Until the host reports the renderer's limit: what any GLES2 device offers.
int sMaxTextureSize = 4096;

// The first of the bitmaps keeping a layout, and the lock of their links.
LinuxTextBitmap* sKeptFirst = nullptr;
std::mutex sKeptMutex;

} // namespace

// A Pango layout set up for a Cairo A8 surface. Measuring and rendering use
// the same options, so the text fits the box it was measured for; the
// bitmap keeps the layout it measured with until it renders, so that a text
// is laid out once.
class LinuxTextBitmap::Layout
{
	public:
		Layout(const std::string& text, const PangoFontDescription* font) :
			fLayout(nullptr)
		{
			// The layout's context takes the surface's options; it keeps no
			// reference to the surface or the Cairo context.
			cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
			cairo_t* context = cairo_create(surface);
			PangoContext* pangoContext = pango_font_map_create_context(LinuxFontMaps::ForThisThread());
			pango_cairo_update_context(context, pangoContext);
			fLayout = pango_layout_new(pangoContext);
			g_object_unref(pangoContext);
			cairo_destroy(context);
			cairo_surface_destroy(surface);

			cairo_font_options_t* options = cairo_font_options_create();
			cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
			// Unhinted advances: a line measures the same at every position.
			cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
			pango_cairo_context_set_font_options(pango_layout_get_context(fLayout), options);
			cairo_font_options_destroy(options);
			pango_layout_context_changed(fLayout);

			pango_layout_set_font_description(fLayout, font);
			pango_layout_set_text(fLayout, text.c_str(), (int)text.size());
		}

		~Layout()
		{
			g_object_unref(fLayout);
		}

		Layout(const Layout&) = delete;
		Layout& operator=(const Layout&) = delete;

	public:
		// A width of 0 or less: no wrapping. Pango lays the text out again
		// only when the width or the alignment changes.
		void WrapInside(int width)
		{
			if (width <= 0) { return; }
			// Pango's own units must not overflow.
			int maxWidth = INT_MAX / PANGO_SCALE;
			pango_layout_set_width(fLayout, (width < maxWidth ? width : maxWidth) * PANGO_SCALE);
			pango_layout_set_wrap(fLayout, PANGO_WRAP_WORD_CHAR);
		}

		void SetAlignment(LinuxTextBitmap::Alignment alignment)
		{
			PangoAlignment value = alignment == LinuxTextBitmap::kAlignCenter ? PANGO_ALIGN_CENTER
				: alignment == LinuxTextBitmap::kAlignRight                   ? PANGO_ALIGN_RIGHT
																			  : PANGO_ALIGN_LEFT;
			pango_layout_set_alignment(fLayout, value);
		}

		// The logical size in pixels, fractions kept.
		void GetSize(double& width, double& height) const
		{
			PangoRectangle logical;
			pango_layout_get_extents(fLayout, nullptr, &logical);
			width = (double)logical.width / PANGO_SCALE;
			height = (double)logical.height / PANGO_SCALE;
		}

		double GetBaseline() const
		{
			return (double)pango_layout_get_baseline(fLayout) / PANGO_SCALE;
		}

		// White coverage into bits (zeroed, rows of width bytes). Cairo draws
		// straight into them when its rows are that long (A8 rows are whole
		// multiples of 4 bytes, as the bitmap's sides are), else into its
		// own surface, copied after.
		void Draw(uint8_t* bits, uint32_t width, uint32_t height) const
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

	private:
		// Copies the surface's rows, tightly packed, into bits.
		static void CopyRows(cairo_surface_t* surface, uint8_t* bits, uint32_t width, uint32_t height)
		{
			const uint8_t* row = cairo_image_surface_get_data(surface);
			int stride = cairo_image_surface_get_stride(surface);
			for (uint32_t y = 0; y < height; y++, row += stride)
			{
				memcpy(bits + (size_t)y * width, row, width);
			}
		}

	private:
		PangoLayout* fLayout;
};

namespace
{

// Pango takes only valid UTF-8.
std::string
ValidText(const char* text)
{
	if (!text) { return std::string(); }

	gchar* valid = g_utf8_make_valid(text, -1);
	std::string result(valid);
	g_free(valid);
	return result;
}

// Pango keeps a paragraph's width in 32-bit units of 1/1024 pixel: past 2^21
// pixels the measures wrap around (0 wide, or one line high when wrapped).
// No glyph advances more than 8 times the font's pixel size (a tab is about
// 2.5), so a text laid out whole stays within this many characters; the
// rest could never show inside a texture anyway.
size_t
MaxLaidOutCharacters(const PangoFontDescription* font)
{
	double size = (double)pango_font_description_get_size(font) / PANGO_SCALE;
	if (!pango_font_description_get_size_is_absolute(font)) { size *= 96.0 / 72.0; }
	if (!(size >= 1.0)) { size = 1.0; }
	return (size_t)((double)(INT_MAX / PANGO_SCALE) / (8.0 * size));
}

// The text cut after at most maxCharacters characters; ratio is how many
// times longer the whole text is (1 when it fits).
std::string
BoundedText(std::string text, size_t maxCharacters, double& ratio)
{
	ratio = 1.0;
	if (text.size() <= maxCharacters) { return text; }
	glong length = g_utf8_strlen(text.c_str(), (gssize)text.size());
	if ((size_t)length <= maxCharacters) { return text; }

	const char* end = g_utf8_offset_to_pointer(text.c_str(), (glong)maxCharacters);
	ratio = (double)length / (double)maxCharacters;
	text.resize((size_t)(end - text.c_str()));
	return text;
}

// The next multiple of 4 above the integer part, unless it is one already.
uint32_t
RoundUpToMultipleOf4(double size)
{
	uint32_t whole = size > 0.0 ? (uint32_t)size : 0;
	uint32_t remainder = whole % 4;
	return remainder ? whole + 4 - remainder : whole;
}

uint32_t
ClampToMaxTexture(uint32_t size, int maxTextureSize, const char* side, const std::string& text)
{
	if (maxTextureSize <= 0 || size <= (uint32_t)maxTextureSize) { return size; }

	Kav_Log("WARNING: The text object containing the following text will not render correctly because the %s (%g) exceeds max texture dimensions (%ld): %s\n",
		side, (double)size, (long)maxTextureSize, text.c_str());
	return (uint32_t)maxTextureSize;
}

} // namespace

LinuxTextBitmap::Alignment
LinuxTextBitmap::AlignmentForName(const char* name)
{
	if (Kav_StringCompare(name, "center") == 0) { return kAlignCenter; }
	if (Kav_StringCompare(name, "right") == 0) { return kAlignRight; }
	return kAlignLeft;
}

void
LinuxTextBitmap::SetMaxTextureSize(int size)
{
	if (size > 0) { sMaxTextureSize = size; }
}

int
LinuxTextBitmap::GetMaxTextureSize()
{
	return sMaxTextureSize;
}

LinuxTextBitmap::LinuxTextBitmap(
	const char* text, const PangoFontDescription* font, int width, int height,
	const char* alignment, int maxTextureSize) :
	fFont(font ? pango_font_description_copy(font) : pango_font_description_from_string("Sans 12")),
	fWidth(0),
	fHeight(0),
	fIsMultiline(width > 0),
	fAlignment(AlignmentForName(alignment)),
	fBaselineOffset(0.0f),
	fBits(nullptr),
	fKeptPrevious(nullptr),
	fKeptNext(nullptr)
{
	double cutRatio = 1.0;
	fText = BoundedText(ValidText(text), MaxLaidOutCharacters(fFont), cutRatio);
	if (!fIsMultiline && fText.find('\n') != std::string::npos)
	{
		fIsMultiline = true;
		height = 0;
	}

	// Lines break inside the given width, else only at the texture's limit.
	Layout* kept = new Layout(fText, fFont);
	KeepLayout(kept);
	Layout& layout = *kept;
	if (fIsMultiline)
	{
		layout.WrapInside(width > 0 ? width : maxTextureSize);
	}

	double measuredWidth = 0.0;
	double measuredHeight = 0.0;
	layout.GetSize(measuredWidth, measuredHeight);
	// A cut text still reports about the size of the whole, so the side it
	// grows along is capped with the warning rather than shown short.
	if (fIsMultiline) { measuredHeight *= cutRatio; }
	else { measuredWidth *= cutRatio; }

	double boxWidth = measuredWidth;
	double boxHeight = measuredHeight;
	if (fIsMultiline)
	{
		boxWidth = width > 0 ? width : ceil(measuredWidth);
		boxHeight = height > 0 ? height : ceil(measuredHeight);
	}

	fWidth = ClampToMaxTexture(RoundUpToMultipleOf4(boxWidth), maxTextureSize, "width", fText);
	fHeight = ClampToMaxTexture(RoundUpToMultipleOf4(boxHeight), maxTextureSize, "height", fText);
	fBaselineOffset = (float)(fHeight * 0.5 - layout.GetBaseline());
}

LinuxTextBitmap::~LinuxTextBitmap()
{
	DropLayout();
	FreeBits();
	pango_font_description_free(fFont);
}

void*
LinuxTextBitmap::GetBits(Kav_Allocator* context)
{
	if (fBits) { return fBits; }

	size_t size = (size_t)fWidth * fHeight;
	fBits = (uint8_t*)calloc(size ? size : 1, 1);
	if (fBits && size) { Render(fBits); }
	return fBits;
}

void
LinuxTextBitmap::FreeBits()
{
	free(fBits);
	fBits = nullptr;
}

void
LinuxTextBitmap::ReleaseKeptLayouts()
{
	std::lock_guard<std::mutex> lock(sKeptMutex);
	while (LinuxTextBitmap* bitmap = sKeptFirst)
	{
		sKeptFirst = bitmap->fKeptNext;
		bitmap->fKeptPrevious = bitmap->fKeptNext = nullptr;
		bitmap->fLayout.reset();
	}
}

void
LinuxTextBitmap::KeepLayout(Layout* layout)
{
	fLayout.reset(layout);
	fLayoutThread = std::this_thread::get_id();
	std::lock_guard<std::mutex> lock(sKeptMutex);
	fKeptNext = sKeptFirst;
	if (sKeptFirst) { sKeptFirst->fKeptPrevious = this; }
	sKeptFirst = this;
}

void
LinuxTextBitmap::DropLayout()
{
	std::lock_guard<std::mutex> lock(sKeptMutex);
	if (!fLayout) { return; }
	if (fKeptPrevious) { fKeptPrevious->fKeptNext = fKeptNext; }
	else { sKeptFirst = fKeptNext; }
	if (fKeptNext) { fKeptNext->fKeptPrevious = fKeptPrevious; }
	fKeptPrevious = fKeptNext = nullptr;
	fLayout.reset();
}

void
LinuxTextBitmap::Render(uint8_t* bits)
{
	// Pango's font maps are per thread: a layout made on another thread is
	// left for that thread to free, and a fresh one made here.
	std::unique_ptr<Layout> fresh;
	Layout* layout = fLayout.get();
	if (!layout || fLayoutThread != std::this_thread::get_id())
	{
		fresh.reset(new Layout(fText, fFont));
		layout = fresh.get();
	}
	if (fIsMultiline)
	{
		// Lines are aligned inside the whole bitmap.
		layout->WrapInside((int)fWidth);
		layout->SetAlignment(fAlignment);
	}
	layout->Draw(bits, fWidth, fHeight);
	if (!fresh) { DropLayout(); }
}

} // namespace Kav
