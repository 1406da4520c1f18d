#include "Kav_LinuxTextBitmap.h"

#include "Kav_LinuxTextLayout.h"
#include "Kav_LinuxTextWorkers.h"

#include "Kav_Log.h"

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

namespace
{

// Pango takes only valid UTF-8: out gets text, mended where it is not.
void
AssignValidText(std::string& out, const char* text)
{
	if (!text)
	{
		out.clear();
		return;
	}
	if (g_utf8_validate(text, -1, nullptr))
	{
		out.assign(text);
		return;
	}
	gchar* valid = g_utf8_make_valid(text, -1);
	out.assign(valid);
	g_free(valid);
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

// Cuts the text after at most maxCharacters characters; the result is how
// many times longer the whole text was (1 when it fits).
double
BoundText(std::string& text, size_t maxCharacters)
{
	if (text.size() <= maxCharacters) { return 1.0; }
	glong length = g_utf8_strlen(text.c_str(), (gssize)text.size());
	if ((size_t)length <= maxCharacters) { return 1.0; }

	const char* end = g_utf8_offset_to_pointer(text.c_str(), (glong)maxCharacters);
	text.resize((size_t)(end - text.c_str()));
	return (double)length / (double)maxCharacters;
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
ClampToMaxTexture(uint32_t size, int maxTextureSize)
{
	return maxTextureSize <= 0 || size <= (uint32_t)maxTextureSize ? size : (uint32_t)maxTextureSize;
}

void
WarnIfOverMaxTexture(uint32_t size, int maxTextureSize, const char* side, const std::string& text)
{
	if (ClampToMaxTexture(size, maxTextureSize) == size) { return; }

	Kav_Log("WARNING: The text object containing the following text will not render correctly because the %s (%g) exceeds max texture dimensions (%ld): %s\n",
		side, (double)size, (long)maxTextureSize, text.c_str());
}

} // namespace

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
	fMeasuredWidth(0),
	fMeasuredHeight(0),
	fMaxTextureSize(0),
	fIsMultiline(false),
	fAlignment(LinuxTextLayout::AlignmentForName(alignment)),
	fBaselineOffset(0.0f),
	fBits(nullptr),
	fBitsCapacity(0),
	fIsRendered(false),
	fKeepsBuffers(false),
	fIsLayoutFontStale(false),
	fIsLayoutTextStale(false),
	fIsPrepared(false),
	fPreparedWidth(0),
	fPreparedHeight(0),
	fKeptPrevious(nullptr),
	fKeptNext(nullptr),
	fIsPending(false),
	fWorkers(nullptr),
	fQueueSlot(kNotQueued)
{
	LayOut(text, width, height, maxTextureSize);
}

LinuxTextBitmap::~LinuxTextBitmap()
{
	Withdraw();
	DropLayout();
	ReleaseBits();
	pango_font_description_free(fFont);
}

void
LinuxTextBitmap::SetText(
	const char* text, const PangoFontDescription* font, int width, int height,
	const char* alignment, int maxTextureSize)
{
	WaitUntilPrepared();
	fKeepsBuffers = true;
	if (IsPreparedFor(text, font, width, height, alignment, maxTextureSize))
	{
		fIsPrepared = false;
		WarnIfClamped();
		return;
	}
	fIsPrepared = false;
	if (TakeFont(font, alignment)) { fIsLayoutFontStale = true; }
	LayOut(text, width, height, maxTextureSize);
}

void
LinuxTextBitmap::Expect(
	const char* text, const PangoFontDescription* font, int width, int height,
	const char* alignment, int maxTextureSize)
{
	Withdraw();
	fKeepsBuffers = true;
	fIsPrepared = false;
	if (TakeFont(font, alignment)) { fIsLayoutFontStale = true; }
	fIsLayoutTextStale = true;
	fPreparedText.assign(text ? text : "");
	fPreparedWidth = width;
	fPreparedHeight = height;
	fMaxTextureSize = maxTextureSize;
}

void
LinuxTextBitmap::SetPending(LinuxTextWorkers& workers, size_t slot)
{
	fWorkers = &workers;
	fQueueSlot = slot;
	fIsPending.store(true, std::memory_order_release);
}

void
LinuxTextBitmap::Prepare(LinuxTextLayout& layout)
{
	double cutRatio = TakeText(fPreparedText.c_str());
	layout.Reset(fText, fFont);
	Measure(layout, cutRatio, fPreparedWidth, fPreparedHeight, fMaxTextureSize);
	uint8_t* bits = ClearedBits();
	if (bits && fWidth && fHeight) { Draw(layout, bits); }
	fIsRendered = bits != nullptr;
	fIsPrepared = true;
	fIsPending.store(false, std::memory_order_release);
}

// What Expect took stays: the next Expect or SetText replaces it, and the
// kept layout is already marked stale.
void
LinuxTextBitmap::Unqueue()
{
	fQueueSlot = kNotQueued;
	fIsPending.store(false, std::memory_order_release);
}

void
LinuxTextBitmap::FinishPending() const
{
	fWorkers->Finish(*const_cast<LinuxTextBitmap*>(this));
}

void
LinuxTextBitmap::Withdraw()
{
	if (IsPending()) { fWorkers->Withdraw(*this); }
}

bool
LinuxTextBitmap::TakeFont(const PangoFontDescription* font, const char* alignment)
{
	fAlignment = LinuxTextLayout::AlignmentForName(alignment);
	if (!font || pango_font_description_equal(font, fFont)) { return false; }
	pango_font_description_free(fFont);
	fFont = pango_font_description_copy(font);
	return true;
}

bool
LinuxTextBitmap::IsPreparedFor(
	const char* text, const PangoFontDescription* font, int width, int height,
	const char* alignment, int maxTextureSize) const
{
	return fIsPrepared && width == fPreparedWidth && height == fPreparedHeight && maxTextureSize == fMaxTextureSize
		&& LinuxTextLayout::AlignmentForName(alignment) == fAlignment
		&& (!font || pango_font_description_equal(font, fFont))
		&& fPreparedText == (text ? text : "");
}

double
LinuxTextBitmap::TakeText(const char* text)
{
	AssignValidText(fText, text);
	return BoundText(fText, MaxLaidOutCharacters(fFont));
}

void
LinuxTextBitmap::LayOut(const char* text, int width, int height, int maxTextureSize)
{
	double cutRatio = TakeText(text);
	Measure(LayoutForThisThread(), cutRatio, width, height, maxTextureSize);
	WarnIfClamped();
}

void
LinuxTextBitmap::Measure(LinuxTextLayout& layout, double cutRatio, int width, int height, int maxTextureSize)
{
	fIsMultiline = width > 0;
	if (!fIsMultiline && fText.find('\n') != std::string::npos)
	{
		fIsMultiline = true;
		height = 0;
	}
	fIsRendered = false;

	// Lines break inside the given width, else only at the texture's limit.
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

	fMaxTextureSize = maxTextureSize;
	fMeasuredWidth = RoundUpToMultipleOf4(boxWidth);
	fMeasuredHeight = RoundUpToMultipleOf4(boxHeight);
	fWidth = ClampToMaxTexture(fMeasuredWidth, maxTextureSize);
	fHeight = ClampToMaxTexture(fMeasuredHeight, maxTextureSize);
	fBaselineOffset = (float)(fHeight * 0.5 - layout.GetBaseline());
}

void
LinuxTextBitmap::WarnIfClamped() const
{
	WarnIfOverMaxTexture(fMeasuredWidth, fMaxTextureSize, "width", fText);
	WarnIfOverMaxTexture(fMeasuredHeight, fMaxTextureSize, "height", fText);
}

LinuxTextLayout&
LinuxTextBitmap::LayoutForThisThread()
{
	fIsLayoutTextStale = false;
	if (fLayout && fLayoutThread == std::this_thread::get_id())
	{
		fLayout->Reset(fText, fIsLayoutFontStale ? fFont : nullptr);
		fIsLayoutFontStale = false;
		return *fLayout;
	}
	fIsLayoutFontStale = false;
	DropLayout();
	LinuxTextLayout* layout = new LinuxTextLayout(fText, fFont);
	KeepLayout(layout);
	return *layout;
}

// The buffer of a text that changes is kept for its next pixels.
void*
LinuxTextBitmap::GetBits(Kav_Allocator* context)
{
	WaitUntilPrepared();
	if (fBits && fIsRendered) { return fBits; }

	uint8_t* bits = ClearedBits();
	if (bits && fWidth && fHeight) { Render(bits); }
	fIsRendered = bits != nullptr;
	return bits;
}

uint8_t*
LinuxTextBitmap::ClearedBits()
{
	size_t size = (size_t)fWidth * fHeight;
	if (fBits && size <= fBitsCapacity)
	{
		memset(fBits, 0, size);
		return fBits;
	}
	ReleaseBits();
	fBits = (uint8_t*)calloc(size ? size : 1, 1);
	fBitsCapacity = fBits ? (size ? size : 1) : 0;
	return fBits;
}

void
LinuxTextBitmap::FreeBits()
{
	WaitUntilPrepared();
	if (!fKeepsBuffers) { ReleaseBits(); }
}

void
LinuxTextBitmap::ReleaseBits()
{
	free(fBits);
	fBits = nullptr;
	fBitsCapacity = 0;
	fIsRendered = false;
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
LinuxTextBitmap::KeepLayout(LinuxTextLayout* layout)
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
	// left for that thread to free, and a fresh one made here, as for a text
	// that was measured with another layout.
	std::unique_ptr<LinuxTextLayout> fresh;
	LinuxTextLayout* layout = fLayout.get();
	if (!layout || fLayoutThread != std::this_thread::get_id() || fIsLayoutTextStale)
	{
		fresh.reset(new LinuxTextLayout(fText, fFont));
		layout = fresh.get();
	}
	Draw(*layout, bits);
	if (!fresh && !fKeepsBuffers) { DropLayout(); }
}

void
LinuxTextBitmap::Draw(LinuxTextLayout& layout, uint8_t* bits) const
{
	if (fIsMultiline)
	{
		// Lines are aligned inside the whole bitmap.
		layout.WrapInside((int)fWidth);
		layout.SetAlignment(fAlignment);
	}
	layout.Draw(bits, fWidth, fHeight);
}

} // namespace Kav
