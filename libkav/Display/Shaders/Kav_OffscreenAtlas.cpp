// The pages in use, each with the number of slots handed out from it: a
// page is in fPages from its first slot until its last slot is freed, when
// it is released; every slot handed out names a page of fPages and a
// rectangle its packer holds.

#include "Kav_OffscreenAtlas.h"

#include "Kav_ShaderResource.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_Math.h"
#include "Kav_TextureVolatile.h"

#include <algorithm>

namespace Kav
{

// Slots are of whole steps of 4 pixels, so results of one size share
// shelves whatever border they ask for.
static const uint32_t kSlotStep = 4;

OffscreenAtlas::OffscreenAtlas(Kav_Allocator* allocator, MShaderReleaseQueue* releaseQueue, uint32_t pageSize) :
	fAllocator(allocator),
	fReleaseQueue(releaseQueue),
	fPageSize(pageSize),
	fPages(),
	fCopyProgram(NULL)
{
}

// The frame buffer attaches the texture: it goes first.
OffscreenAtlas::~OffscreenAtlas()
{
	for (OffscreenPage* page : fPages)
	{
		delete page->fFrameBuffer;
		delete page->fTexture;
		delete page;
	}
}

bool
OffscreenAtlas::Fits(const OffscreenSlot& slot, uint32_t width, uint32_t height)
{
	return width <= slot.fWidth && height <= slot.fHeight;
}

OffscreenSlot*
OffscreenAtlas::Allocate(const Shader::TextureInfo& info, uint32_t width, uint32_t height)
{
	uint32_t w = Kav_AlignUp(width, kSlotStep);
	uint32_t h = Kav_AlignUp(height, kSlotStep);
	if (w == 0 || h == 0 || w > fPageSize / 2 || h > fPageSize / 2)
	{
		return NULL;
	}
	for (OffscreenPage* page : fPages)
	{
		if (page->fInfo.fFormat != info.fFormat || page->fInfo.fFilter != info.fFilter)
		{
			continue;
		}
		if (OffscreenSlot* slot = AllocateInPage(*page, w, h))
		{
			return slot;
		}
	}
	if (fPages.size() >= kMaxPageCount)
	{
		return NULL;
	}
	Shader::TextureInfo pageInfo = { fPageSize, fPageSize, info.fFormat, info.fFilter, Texture::kClampToEdge };
	OffscreenPage* page = new OffscreenPage{ NULL, NULL, pageInfo, ShelfPacker(fPageSize), 0 };
	page->fTexture = new TextureVolatile(fAllocator, fPageSize, fPageSize, info.fFormat, info.fFilter, Texture::kClampToEdge, Texture::kClampToEdge);
	// Only the nodes drawing into it do, and each stamps its pass.
	page->fTexture->SetContentTracked(true);
	page->fFrameBuffer = new FrameBufferObject(fAllocator, page->fTexture);
	fPages.push_back(page);
	OffscreenSlot* slot = AllocateInPage(*page, w, h);
	if (!slot)
	{
		fPages.pop_back();
		Release(page);
	}
	return slot;
}

OffscreenSlot*
OffscreenAtlas::AllocateInPage(OffscreenPage& page, uint32_t width, uint32_t height)
{
	ShelfPacker::Place place;
	if (!page.fPacker.Allocate(width, height, place))
	{
		return NULL;
	}
	++page.fSlotCount;
	return new OffscreenSlot{ &page, place.fX, place.fY, width, place.fHeight };
}

void
OffscreenAtlas::Free(OffscreenSlot* slot)
{
	if (!slot)
	{
		return;
	}
	OffscreenPage* page = slot->fPage;
	page->fPacker.Free(slot->fX, slot->fY, slot->fWidth);
	delete slot;
	if (--page->fSlotCount == 0)
	{
		fPages.erase(std::find(fPages.begin(), fPages.end(), page));
		Release(page);
	}
}

void
OffscreenAtlas::Release(OffscreenPage* page)
{
	if (fReleaseQueue)
	{
		fReleaseQueue->QueueRelease(page->fFrameBuffer);
		fReleaseQueue->QueueRelease(page->fTexture);
	}
	else
	{
		delete page->fFrameBuffer;
		delete page->fTexture;
	}
	delete page;
}

} // namespace Kav
