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
	for (Page& page : fPages)
	{
		if (AllocateInPage(page, w, h, out))
		{
			return true;
		}
	}
	if (fPages.size() >= kMaxPageCount)
	{
		return false;
	}
	fPages.push_back(Page{ new TextAtlasPage(fAllocator, fPageSize), {}, 0 });
	return AllocateInPage(fPages.back(), w, h, out);
}

// A shelf at most half as high again as the slot, else a new shelf.
bool
TextAtlas::AllocateInPage(Page& page, uint32_t width, uint32_t height, Slot& out)
{
	for (Shelf& shelf : page.fShelves)
	{
		if (shelf.fHeight >= height && shelf.fHeight <= height + height / 2
			&& AllocateOnShelf(page, shelf, width, height, out))
		{
			return true;
		}
	}
	if (page.fNextShelfY + height > fPageSize)
	{
		return false;
	}
	page.fShelves.push_back(Shelf{ page.fNextShelfY, height, { Span{ 0, fPageSize } } });
	page.fNextShelfY += height;
	return AllocateOnShelf(page, page.fShelves.back(), width, height, out);
}

bool
TextAtlas::AllocateOnShelf(Page& page, Shelf& shelf, uint32_t width, uint32_t, Slot& out)
{
	for (size_t i = 0; i < shelf.fFree.size(); ++i)
	{
		Span& span = shelf.fFree[i];
		if (span.fWidth < width)
		{
			continue;
		}
		out = Slot{ page.fTexture, span.fX, shelf.fY, width, shelf.fHeight };
		span.fX += width;
		span.fWidth -= width;
		if (span.fWidth == 0)
		{
			shelf.fFree.erase(shelf.fFree.begin() + long(i));
		}
		return true;
	}
	return false;
}

// The span goes back in x order, joined with free neighbours.
void
TextAtlas::Free(const Slot& slot)
{
	for (Page& page : fPages)
	{
		if (page.fTexture != slot.fPage)
		{
			continue;
		}
		for (Shelf& shelf : page.fShelves)
		{
			if (shelf.fY != slot.fY)
			{
				continue;
			}
			std::vector<Span>& spans = shelf.fFree;
			size_t at = 0;
			while (at < spans.size() && spans[at].fX < slot.fX)
			{
				++at;
			}
			spans.insert(spans.begin() + long(at), Span{ slot.fX, slot.fWidth });
			if (at + 1 < spans.size() && spans[at].fX + spans[at].fWidth == spans[at + 1].fX)
			{
				spans[at].fWidth += spans[at + 1].fWidth;
				spans.erase(spans.begin() + long(at + 1));
			}
			if (at > 0 && spans[at - 1].fX + spans[at - 1].fWidth == spans[at].fX)
			{
				spans[at - 1].fWidth += spans[at].fWidth;
				spans.erase(spans.begin() + long(at));
			}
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
