/*
 * Renders two off-screen groups into a texture and shows that texture as the fill of a rectangle.
 * Invalidate records which group needs rendering again; those bits then steer UpdateTransform,
 * Prepare and Draw, which have to run in that order, and Draw clears them. Until Initialize has
 * made the frame buffer, Draw leaves the bits set, so a pending render is kept rather than lost.
 */
#include "Kav_SnapshotObject.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaProxy.h"
#include "Kav_RectPath.h"
#include "Kav_StageObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_RenderTypes.h"
#include "Kav_Renderer.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace Kav
{

// The snapshot's constructor calls this while owner is still being built, so only its address is
// passed on here.
static GroupObject*
NewOffscreenGroup(Kav_Allocator* allocator, Display& display, const DisplayObject& owner)
{
	GroupObject* group = new GroupObject(allocator, display.GetOffscreenStage());
	group->SetProperty(DisplayObject::kIsOffscreenRoot, true);
	group->SetOffscreenOwner(&owner);
	return group;
}

// Invalidation starts with the group's bit set, so the first Draw with a frame buffer clears and
// fills the texture even if nobody asked for it.
SnapshotObject::SnapshotObject(Kav_Allocator* allocator, Display& display, float width, float height) :
	RectObject(RectPath::NewRect(allocator, width, height)),
	fDisplay(display),
	fGroup(NewOffscreenGroup(allocator, display, *this)),
	fCanvas(NewOffscreenGroup(allocator, display, *this)),
	fFrameBuffer(nullptr),
	fClearColor(0),
	fOrphanage(display.GetOrphanage()),
	fInvalidation(kGroupTarget),
	fCanvasMode(kAppendMode)
{
	SetTypeName(kSnapshotObjectName);
}

SnapshotObject::~SnapshotObject()
{
	FrameBufferObject* frameBuffer = fFrameBuffer;
	fFrameBuffer = nullptr;
	QueueRelease(frameBuffer);
	delete fCanvas;
	delete fGroup;
}

// Content units to whole pixels, at least 1 and at most what the GPU takes.
static int
PixelSize(float size, float scale)
{
	// Adding 0.5 before the floor rounds to the nearest pixel: 25 units at scale 2 give 12.5, so
	// 13 pixels. A scale of zero or less is never divided by and gives 1.
	double pixels = scale > 0.0f ? floor(size / scale + 0.5) : 1.0;
	double limit = std::max(1, Display::GetMaxTextureSize());
	return (int)std::min(limit, std::max(1.0, pixels));
}

void
SnapshotObject::Initialize(lua_State* L, Display& display, float width, float height)
{
	fGroup->InitProxy(L);
	fCanvas->InitProxy(L);

	int pixelWidth = PixelSize(width, display.GetSx());
	int pixelHeight = PixelSize(height, display.GetSy());
	const DisplayDefaults& defaults = display.GetDefaults();
	Texture::_Filter filter = RenderTypes::Convert((RenderTypes::_TextureFilter)defaults.GetMagTextureFilter());
	Texture::_Wrap wrap = RenderTypes::Convert((RenderTypes::_TextureWrap)defaults.GetTextureWrapX());
	SharedPtr<TextureResource> resource = display.GetTextureFactory().Create(
		pixelWidth, pixelHeight, Texture::kRGBA, filter, wrap, false);
	// Without a texture there is no frame buffer either, and Draw then skips the off-screen
	// rendering.
	if (resource.IsNull() || !resource->GetTexture())
	{
		return;
	}
	resource->GetTexture()->SetContentScaled(true);

	SetFill(new BitmapPaint(resource));
	GetPath().SetPaintOwnership(ClosedPath::kFillLocked);

	if (!fFrameBuffer)
	{
		fFrameBuffer = new FrameBufferObject(display.GetAllocator(), resource->GetTexture());
	}
}

void
SnapshotObject::Invalidate(Target target)
{
	// The rectangle's own paint is marked as well as the target. Targets add up, so invalidating
	// group and canvas in one frame handles both.
	RectObject::Invalidate(kPaintFlag);
	fInvalidation |= (uint8_t)target;
}

Texture*
SnapshotObject::GetTexture() const
{
	Paint* fill = GetFill();
	return fill ? fill->GetTexture() : nullptr;
}

// Both groups lay out relative to the snapshot's centre; culling inside them
// compares against the snapshot's area, not the screen.
void
SnapshotObject::UpdateGroupTransforms()
{
	// The stage is handed the address of this local, so the previous override must be back in
	// place before the method returns. Restoring it, rather than setting null, also keeps an outer
	// snapshot's bounds when snapshots are nested.
	Rect bounds;
	GetSelfBounds(bounds);
	StageObject* offscreen = fDisplay.GetOffscreenStage();
	const Rect* previous = offscreen->GetScreenBoundsOverride();
	offscreen->SetScreenBoundsOverride(&bounds);

	Matrix identity;
	if (fInvalidation & kCanvasTarget)
	{
		fCanvas->SetMask(nullptr, nullptr);
		fCanvas->SetAlpha(fGroup->GetAlpha());
		// With both targets pending in append mode, the canvas children join the group first and
		// are drawn once as part of it. Dropping the canvas bit makes Prepare and Draw pass over
		// the emptied canvas.
		if ((fInvalidation & kGroupTarget) && fCanvasMode == kAppendMode)
		{
			fCanvas->MoveChildrenTo(*fGroup);
			fInvalidation &= ~kCanvasTarget;
			fGroup->UpdateTransform(identity);
		}
		else
		{
			// The canvas takes over the group's transform, as it did the alpha above, so its
			// children are drawn as they would be inside the group.
			fCanvas->CopyTransform(fGroup->GetTransform());
			fCanvas->UpdateTransform(identity);
			if (fInvalidation & kGroupTarget)
			{
				fGroup->UpdateTransform(identity);
			}
		}
	}
	else if (fInvalidation & kGroupTarget)
	{
		fGroup->UpdateTransform(identity);
	}
	offscreen->SetScreenBoundsOverride(previous);
}

bool
SnapshotObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	if (fInvalidation)
	{
		UpdateGroupTransforms();
	}
	return RectObject::UpdateTransform(parentContentMatrix);
}

void
SnapshotObject::Prepare(const Display& display)
{
	// Runs after UpdateTransform, which may already have merged the canvas into the group and
	// cleared its bit.
	if ((fInvalidation & kGroupTarget) && fGroup->NumChildren() > 0)
	{
		fGroup->Prepare(display);
	}
	if ((fInvalidation & kCanvasTarget) && fCanvas->NumChildren() > 0)
	{
		fCanvas->Prepare(display);
	}
	RectObject::Prepare(display);
}

// The canvas is rendered with a null clear colour, so it is added to the picture already in the
// texture.
void
SnapshotObject::RenderGroup(Renderer& renderer, const GroupObject& group, const Rect& bounds, bool clear) const
{
	Texture* texture = fFrameBuffer->GetTexture();
	group.DrawOffscreen(renderer, fFrameBuffer, bounds, (int)texture->GetWidth(), (int)texture->GetHeight(),
		clear ? &fClearColor : nullptr);
}

// Discarded children go to the orphanage last first, appended ones to the
// group first first.
void
SnapshotObject::MoveCanvasChildren() const
{
	if (fCanvasMode == kDiscardMode)
	{
		// Counting down keeps the remaining indices valid as children leave the canvas. The inner
		// test covers the case where more than one has left since the count was taken.
		for (int i = fCanvas->NumChildren() - 1; i >= 0; i--)
		{
			if (i < fCanvas->NumChildren())
			{
				fOrphanage->Insert(-1, &fCanvas->ChildAt(i), false);
			}
		}
		return;
	}
	fCanvas->MoveChildrenTo(*fGroup);
}

void
SnapshotObject::Draw(Renderer& renderer) const
{
	if (fFrameBuffer && fInvalidation)
	{
		Rect bounds;
		GetSelfBounds(bounds);
		// The group goes first because its clear would wipe out the canvas. It is rendered even
		// when it has no children, so that emptying the group also empties the picture.
		if (fInvalidation & kGroupTarget)
		{
			RenderGroup(renderer, *fGroup, bounds, true);
		}
		if (fInvalidation & kCanvasTarget)
		{
			if (fCanvas->NumChildren() > 0)
			{
				RenderGroup(renderer, *fCanvas, bounds, false);
			}
			// The children are moved only after they have been drawn. In append mode they join the
			// group without invalidating it, since the texture already shows them.
			MoveCanvasChildren();
		}
		fInvalidation = 0;
	}
	RectObject::Draw(renderer);
}

void
SnapshotObject::FinalizeSelf(lua_State* L)
{
	RectObject::FinalizeSelf(L);
	// The groups are held by pointer and not as children of the snapshot, so their proxies and
	// children are finalized explicitly here.
	fGroup->FinalizeSelf(L);
	fCanvas->FinalizeSelf(L);
	fGroup->FinalizeChildren(L);
	fCanvas->FinalizeChildren(L);
}

const LuaProxyVTable&
SnapshotObject::ProxyVTable() const
{
	return LuaSnapshotObjectProxyVTable::Instance();
}

} // namespace Kav
