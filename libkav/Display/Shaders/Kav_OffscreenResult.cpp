// Between calls: before SetInfo nothing is held. After it, without a pool,
// fTarget from the first Ensure on; with one, after each Ensure or Place
// exactly one of fTarget (lent for frame fLentFrame when fTargetLent) and
// fSlot (taken with the border fBorderX, fBorderY). fWantsSlot and the
// wanted border are what the output node last asked for, fSlotRefused that
// no page had room for them. fKey is empty unless the pixels in the target
// or slot are what a pass drew there from it and may be drawn again as they
// are.

#include "Kav_OffscreenResult.h"

#include "Kav_MPaintObserver.h"
#include "Kav_OffscreenAtlas.h"
#include "Kav_OffscreenTargetPool.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_RenderMath.h"
#include "Kav_Renderer.h"
#include "Kav_TextureVolatile.h"

namespace Kav
{

namespace
{

// Hands a renderer object to the observer's release queue (a frame in
// flight may still name it), or deletes it when nothing ever drew with it.
void
QueueOrDelete(MPaintObserver* observer, CPUResource* resource)
{
	if (!resource)
	{
		return;
	}
	if (observer)
	{
		observer->QueueRelease(resource);
	}
	else
	{
		delete resource;
	}
}

} // namespace

OffscreenResult::OffscreenResult(Kav_Allocator* allocator, OffscreenTargetPool* pool) :
	fAllocator(allocator),
	fPool(pool),
	fInfo(),
	fHasInfo(false),
	fTarget(NULL),
	fTargetLent(false),
	fLentFrame(0),
	fSlot(NULL),
	fBorderX(0),
	fBorderY(0),
	fWantsSlot(false),
	fWantedBorderX(0),
	fWantedBorderY(0),
	fSlotRefused(false),
	fSlotQuad(NULL),
	fCopyData(NULL),
	fKey(),
	fNextKey()
{
}

OffscreenResult::~OffscreenResult()
{
	Release(NULL);
	delete fSlotQuad;
	delete fCopyData;
}

void
OffscreenResult::Release(MPaintObserver* observer)
{
	FreeSlot();
	if (fPool && fTarget)
	{
		// A lent target is the pool's again at the next frame anyway.
		GiveBackOwnTarget();
	}
	else if (fTarget)
	{
		QueueOrDelete(observer, fTarget->fFrameBuffer);
		QueueOrDelete(observer, fTarget->fTexture);
		delete fTarget;
	}
	fTarget = NULL;
	fTargetLent = false;
}

void
OffscreenResult::SetInfo(const OffscreenTextureInfo& info)
{
	if (!fHasInfo)
	{
		fInfo = info;
		fHasInfo = true;
	}
}

// A result must last until the object showing it is drawn, later in the
// same frame's recording, and into later frames only when it may be reused
// there: a live one borrows a target for the frame, any other keeps one.
void
OffscreenResult::Ensure(bool live)
{
	if (!fHasInfo)
	{
		return;
	}
	if (!fPool)
	{
		if (!fTarget)
		{
			fTarget = OffscreenTargetPool::NewTarget(fAllocator, fInfo);
		}
		return;
	}
	if (live)
	{
		FreeSlot();
		if (fTarget && fTargetLent && fLentFrame == fPool->GetFrame())
		{
			return;
		}
		GiveBackOwnTarget();
		fTarget = fPool->Lend(fInfo);
		fTargetLent = true;
		fLentFrame = fPool->GetFrame();
		fKey.clear();
	}
	else if (fWantsSlot && !fSlotRefused && EnsureSlot())
	{
		GiveBackOwnTarget();
		fTarget = NULL;
		fTargetLent = false;
	}
	else
	{
		fSlotRefused = fWantsSlot;
		FreeSlot();
		if (!fTarget || fTargetLent)
		{
			fTarget = fPool->Take(fInfo);
			fTargetLent = false;
			fKey.clear();
		}
	}
}

void
OffscreenResult::GiveBackOwnTarget()
{
	if (fTarget && !fTargetLent)
	{
		fPool->GiveBack(fTarget);
	}
}

// The pass draws again after a new border either way, as the border is part
// of what it draws.
bool
OffscreenResult::EnsureSlot()
{
	if (fSlot && fBorderX == fWantedBorderX && fBorderY == fWantedBorderY)
	{
		return true;
	}
	uint32_t width = fInfo.fWidth + 2 * fWantedBorderX;
	uint32_t height = fInfo.fHeight + 2 * fWantedBorderY;
	if (!fSlot || !OffscreenAtlas::Fits(*fSlot, width, height))
	{
		FreeSlot();
		fSlot = fPool->GetAtlas().Allocate(fInfo, width, height);
	}
	fKey.clear();
	if (!fSlot)
	{
		return false;
	}
	fBorderX = fWantedBorderX;
	fBorderY = fWantedBorderY;
	return true;
}

void
OffscreenResult::FreeSlot()
{
	if (!fSlot)
	{
		return;
	}
	fPool->GetAtlas().Free(fSlot);
	fSlot = NULL;
	fKey.clear();
}

bool
OffscreenResult::Place(bool inPage, uint32_t borderX, uint32_t borderY, bool live)
{
	if (inPage == fWantsSlot && (!inPage || (borderX == fWantedBorderX && borderY == fWantedBorderY)))
	{
		return false;
	}
	fWantsSlot = inPage;
	fWantedBorderX = inPage ? borderX : 0;
	fWantedBorderY = inPage ? borderY : 0;
	fSlotRefused = false;
	Ensure(live);
	return fHasInfo;
}

bool
OffscreenResult::CanTakeSlot() const
{
	return fPool && fPool->GetAtlas().GetCopyProgram();
}

Texture*
OffscreenResult::GetTexture() const
{
	if (fSlot)
	{
		return fSlot->fPage->fTexture;
	}
	if (!fTarget || (fTargetLent && fLentFrame != fPool->GetFrame()))
	{
		return NULL;
	}
	return fTarget->fTexture;
}

const OffscreenSlot*
OffscreenResult::GetSlot(uint32_t& x, uint32_t& y) const
{
	if (!fSlot)
	{
		return NULL;
	}
	x = fSlot->fX + fBorderX;
	y = fSlot->fY + fBorderY;
	return fSlot;
}

Texture*
OffscreenResult::GetDrawnTexture() const
{
	if (fSlot)
	{
		return fSlot->fPage->fTexture;
	}
	return fTarget ? fTarget->fTexture : NULL;
}

// Whatever the kernel reads of its place in the target, a result kept in a
// slot gets the pixels a target of its own would: it is drawn as into one.
OffscreenTarget*
OffscreenResult::BeginPass()
{
	if (!fSlot)
	{
		return fTarget;
	}
	OffscreenTextureInfo scratch = fInfo;
	scratch.fFilter = Texture::kNearest;
	return fPool->Take(scratch);
}

// The copy covers the slot's whole view, its border too, and draws without
// blending: no clear is needed, and the page's other slots are left alone.
void
OffscreenResult::EndPass(Renderer& renderer, OffscreenTarget& into)
{
	if (fSlot)
	{
		int w = (int)fInfo.fWidth;
		int h = (int)fInfo.fHeight;
		int bx = (int)fBorderX;
		int by = (int)fBorderY;
		if (!fCopyData)
		{
			fCopyData = new RenderData();
			fCopyData->fBlendEquation = RenderTypes::kDisabledEquation;
		}
		fCopyData->fProgram = fPool->GetAtlas().GetCopyProgram();
		fCopyData->fFillTexture0 = into.fTexture;
		fCopyData->fGeometry = &BuildSlotQuad();

		float view[16];
		float projection[16];
		CreateViewMatrix(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, view);
		CreateOrthoMatrix((float)-bx, (float)(w + bx), (float)-by, (float)(h + by), 0.0f, 1.0f, projection);
		renderer.SetFrameBufferObject(fSlot->fPage->fFrameBuffer);
		renderer.PushMaskCount();
		renderer.SetFrustum(view, projection);
		renderer.SetViewport((int)fSlot->fX, (int)fSlot->fY, w + 2 * bx, h + 2 * by);
		renderer.Insert(fCopyData);
		renderer.PopMaskCount();
		// The stream draws in order: the next pass may take it at once.
		fPool->GiveBack(&into);
	}
	GetDrawnTexture()->TouchContent();
}

// The result's quad first, then the eight quads of the border, joined into
// one strip by doubled vertices. The scratch target is sampled at its
// nearest texel: inside, each pixel takes its own texel; a border quad's
// coordinates stay on the centre of the edge texel beside it, so the border
// repeats the edge as a clamped texture of its own would.
Geometry&
OffscreenResult::BuildSlotQuad()
{
	if (!fSlotQuad)
	{
		fSlotQuad = new Geometry(fAllocator, Geometry::kTriangleStrip, 52, 0, false);
	}
	static const unsigned char kWhite[4] = { 255, 255, 255, 255 };
	static const float kNoUserData[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	float w = (float)fInfo.fWidth, h = (float)fInfo.fHeight;
	float bx = (float)fBorderX, by = (float)fBorderY;
	const float xs[4] = { -bx, 0.0f, w, w + bx };
	const float ys[4] = { -by, 0.0f, h, h + by };
	// By column and row: the first and last texel's centre on the border,
	// the coordinates' full run across the result.
	const float us[3][2] = { { 0.5f / w, 0.5f / w }, { 0.0f, 1.0f }, { 1.0f - 0.5f / w, 1.0f - 0.5f / w } };
	const float vs[3][2] = { { 0.5f / h, 0.5f / h }, { 0.0f, 1.0f }, { 1.0f - 0.5f / h, 1.0f - 0.5f / h } };
	// The result's own quad first.
	static const int kCells[9][2] = { { 1, 1 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 } };

	fSlotQuad->SetVerticesUsed(0);
	for (const auto& cell : kCells)
	{
		int column = cell[0], row = cell[1];
		Geometry::Vertex corners[4];
		for (int k = 0; k < 4; ++k)
		{
			// Strip order: (left, bottom), (left, top), (right, bottom), (right, top).
			int i = k / 2, j = k % 2;
			corners[k].Set(xs[column + i], ys[row + j], us[column][i], vs[row][j], kWhite, kNoUserData);
			corners[k].z = 0.0f;
			corners[k].q = 1.0f;
		}
		if (fSlotQuad->GetVerticesUsed() > 0)
		{
			Geometry::Vertex previous = fSlotQuad->GetVertexData()[fSlotQuad->GetVerticesUsed() - 1];
			fSlotQuad->Append(previous);
			fSlotQuad->Append(corners[0]);
		}
		for (const Geometry::Vertex& corner : corners)
		{
			fSlotQuad->Append(corner);
		}
	}
	return *fSlotQuad;
}

bool
OffscreenResult::CanKeep() const
{
	Texture* texture = GetDrawnTexture();
	return !fTargetLent && texture && texture->GetGPUResource();
}

namespace
{

uint64_t
Bits(const void* pointer)
{
	return (uint64_t)(uintptr_t)pointer;
}

} // namespace

std::vector<uint64_t>&
OffscreenResult::StartKey()
{
	fNextKey.clear();
	Texture* texture = GetDrawnTexture();
	fNextKey.push_back(Bits(texture ? texture->GetGPUResource() : NULL));
	fNextKey.push_back(fSlot ? (uint64_t)fSlot->fX << 32 | fSlot->fY : 0);
	fNextKey.push_back(fSlot ? (uint64_t)fBorderX << 32 | fBorderY : 0);
	return fNextKey;
}

bool
OffscreenResult::Holds()
{
	bool same = fNextKey == fKey;
	fKey.swap(fNextKey);
	return same;
}

void
OffscreenResult::Keep()
{
	fKey.swap(fNextKey);
}

} // namespace Kav
