#include "Kav_LinuxTextBitmap.h"

#include "Kav_Log.h"
#include "Kav_String.h"

#include <pango/pangocairo.h>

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

// A Pango layout drawing into a Cairo A8 surface. Measuring and rendering use
// the same options, so the text fits the box it was measured for.
class TextLayout
{
	public:
		TextLayout(const std::string& text, const PangoFontDescription* font, int surfaceWidth, int surfaceHeight)
		:	fSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, surfaceWidth, surfaceHeight)),
			fContext(cairo_create(fSurface)),
			fLayout(pango_cairo_create_layout(fContext))
		{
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

		~TextLayout()
		{
			g_object_unref(fLayout);
			cairo_destroy(fContext);
			cairo_surface_destroy(fSurface);
		}

		TextLayout(const TextLayout&) = delete;
		TextLayout& operator=(const TextLayout&) = delete;

	public:
		// A width of 0 or less: no wrapping.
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
				: alignment == LinuxTextBitmap::kAlignRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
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

		// White coverage into the surface; false when Cairo failed.
		bool Draw()
		{
			cairo_set_source_rgba(fContext, 1.0, 1.0, 1.0, 1.0);
			cairo_move_to(fContext, 0.0, 0.0);
			pango_cairo_show_layout(fContext, fLayout);
			cairo_surface_flush(fSurface);
			return cairo_status(fContext) == CAIRO_STATUS_SUCCESS;
		}

		// Copies the surface's rows, tightly packed, into bits.
		void CopyRows(uint8_t* bits, uint32_t width, uint32_t height) const
		{
			const uint8_t* row = cairo_image_surface_get_data(fSurface);
			int stride = cairo_image_surface_get_stride(fSurface);
			for (uint32_t y = 0; y < height; y++, row += stride)
			{
				memcpy(bits + (size_t)y * width, row, width);
			}
		}

	private:
		cairo_surface_t* fSurface;
		cairo_t* fContext;
		PangoLayout* fLayout;
};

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
BoundedText(const std::string& text, size_t maxCharacters, double& ratio)
{
	ratio = 1.0;
	if (text.size() <= maxCharacters) { return text; }
	glong length = g_utf8_strlen(text.c_str(), (gssize)text.size());
	if ((size_t)length <= maxCharacters) { return text; }

	const char* end = g_utf8_offset_to_pointer(text.c_str(), (glong)maxCharacters);
	ratio = (double)length / (double)maxCharacters;
	return std::string(text.c_str(), end);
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
	const char* alignment, int maxTextureSize)
:	fFont(font ? pango_font_description_copy(font) : pango_font_description_from_string("Sans 12")),
	fWidth(0),
	fHeight(0),
	fIsMultiline(width > 0),
	fAlignment(AlignmentForName(alignment)),
	fBaselineOffset(0.0f),
	fBits(nullptr)
{
	double cutRatio = 1.0;
	fText = BoundedText(ValidText(text), MaxLaidOutCharacters(fFont), cutRatio);
	if (!fIsMultiline && fText.find('\n') != std::string::npos)
	{
		fIsMultiline = true;
		height = 0;
	}

	// Lines break inside the given width, else only at the texture's limit.
	TextLayout layout(fText, fFont, 1, 1);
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
LinuxTextBitmap::Render(uint8_t* bits) const
{
	TextLayout layout(fText, fFont, (int)fWidth, (int)fHeight);
	if (fIsMultiline)
	{
		// Lines are aligned inside the whole bitmap.
		layout.WrapInside((int)fWidth);
		layout.SetAlignment(fAlignment);
	}
	if (layout.Draw())
	{
		layout.CopyRows(bits, fWidth, fHeight);
	}
}

} // namespace Kav
