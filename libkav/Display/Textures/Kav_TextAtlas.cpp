#include "Kav_TextAtlas.h"

#include "Kav_Math.h"
#include "Kav_TextAtlasPage.h"

#include <string.h>

namespace Kav
{

// Texts change by a character or two: a quarter more width keeps most of
// them in their slot. Shelves are of whole steps of height, so texts of one
// font size share them. Both steps are powers of two.
static const uint32_t kWidthStep = 8;
static const uint32_t kHeightStep = 4;

TextAtlas::TextAtlas(Kav_Allocator* allocator, uint32_t pageSize) :
	fAllocator(allocator),
	fPageSize(pageSize),
	fPages()
{
}

// A page's GL object goes through the renderer's destroy queue.
TextAtlas::~TextAtlas()
{
	for (Page& page : fPages)
	{
		delete page.fTexture;
	}
}

bool
TextAtlas::Fits(const Slot& slot, uint32_t width, uint32_t height)
{
	return width + 2 * kBorder <= slot.fWidth && height + 2 * kBorder <= slot.fHeight;
}

bool
TextAtlas::Allocate(uint32_t width, uint32_t height, Slot& out)
{
	uint32_t padded = width + 2 * kBorder;
	uint32_t w = Kav_AlignUp(padded + padded / 4, kWidthStep);
	uint32_t h = Kav_AlignUp(height + 2 * kBorder, kHeightStep);
	if (w > fPageSize)
	{
		w = padded;
	}
	if (w > fPageSize || h > fPageSize)
	{
		return false;
	}
	ShelfPacker::Place place;
	for (Page& page : fPages)
	{
		if (page.fPacker.Allocate(w, h, place))
		{
			out = Slot{ page.fTexture, place.fX, place.fY, w, place.fHeight };
			return true;
		}
	}
	if (fPages.size() >= kMaxPageCount)
	{
		return false;
	}
	fPages.push_back(Page{ new TextAtlasPage(fAllocator, fPageSize), ShelfPacker(fPageSize) });
	Page& page = fPages.back();
	if (!page.fPacker.Allocate(w, h, place))
	{
		return false;
	}
	out = Slot{ page.fTexture, place.fX, place.fY, w, place.fHeight };
	return true;
}

void
TextAtlas::Free(const Slot& slot)
{
	for (Page& page : fPages)
	{
		if (page.fTexture == slot.fPage)
		{
			page.fPacker.Free(slot.fX, slot.fY, slot.fWidth);
			return;
		}
	}
}

void
TextAtlas::Write(const Slot& slot, const unsigned char* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
	if (width == 0 || height == 0 || !Fits(slot, width, height))
	{
		return;
	}
	TextAtlasPage& page = *slot.fPage;
	for (uint32_t row = 0; row < height + 2 * kBorder; ++row)
	{
		uint32_t from = row == 0 ? 0 : (row > height ? height - 1 : row - 1);
		const unsigned char* in = pixels + size_t(from) * stride;
		unsigned char* out = page.Row(slot.fY + row) + slot.fX;
		out[0] = in[0];
		memcpy(out + 1, in, width);
		out[width + 1] = in[width - 1];
	}
	page.MarkChanged(slot.fY, height + 2 * kBorder);
}

} // namespace Kav
