// One page's shelves: each shelf keeps its free stretches sorted by x,
// never overlapping or touching (touching ones are joined), and every
// rectangle handed out lies on exactly one shelf, outside its free stretches.

#include "Kav_ShelfPacker.h"

namespace Kav
{

ShelfPacker::ShelfPacker(uint32_t size) :
	fSize(size),
	fShelves(),
	fNextShelfY(0)
{
}

bool
ShelfPacker::Allocate(uint32_t width, uint32_t height, Place& out)
{
	if (width > fSize || height > fSize)
	{
		return false;
	}
	for (Shelf& shelf : fShelves)
	{
		if (shelf.fHeight >= height && shelf.fHeight <= height + height / 2 && AllocateOnShelf(shelf, width, out))
		{
			return true;
		}
	}
	if (fNextShelfY + height > fSize)
	{
		return false;
	}
	fShelves.push_back(Shelf{ fNextShelfY, height, { Span{ 0, fSize } } });
	fNextShelfY += height;
	return AllocateOnShelf(fShelves.back(), width, out);
}

bool
ShelfPacker::AllocateOnShelf(Shelf& shelf, uint32_t width, Place& out)
{
	for (size_t i = 0; i < shelf.fFree.size(); ++i)
	{
		Span& span = shelf.fFree[i];
		if (span.fWidth < width)
		{
			continue;
		}
		out = Place{ span.fX, shelf.fY, shelf.fHeight };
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

void
ShelfPacker::Free(uint32_t x, uint32_t y, uint32_t width)
{
	for (Shelf& shelf : fShelves)
	{
		if (shelf.fY != y)
		{
			continue;
		}
		std::vector<Span>& spans = shelf.fFree;
		size_t at = 0;
		while (at < spans.size() && spans[at].fX < x)
		{
			++at;
		}
		spans.insert(spans.begin() + long(at), Span{ x, width });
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

} // namespace Kav
