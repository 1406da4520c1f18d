/*
 * Draws groups of display objects into a texture through a frame buffer. Invalidate collects flags
 * and queues the canvas by name with the factory; the later Render draws the waiting objects,
 * files them in the cache group and resets the flags. Both groups live on the display's shared
 * offscreen stage, whose bounds are swapped for the canvas's own while a group is prepared. After
 * Lua lets go, the objects are deleted at once or at the end of the pending render.
 */
#include "Kav_TextureResourceCanvas.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_GroupObject.h"
#include "Kav_Scene.h"
#include "Kav_StageObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceCanvasAdapter.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_RenderTypes.h"
#include "Kav_Renderer.h"
#include "Kav_TextureVolatile.h"

namespace Kav
{

static GroupObject*
NewCanvasGroup(Kav_Allocator* allocator, Display& display)
{
	GroupObject* group = new GroupObject(allocator, display.GetOffscreenStage());
	group->SetProperty(DisplayObject::kIsOffscreenRoot, true);
	group->SetProperty(DisplayObject::kIsHitTestable, false);
	return group;
}

// A one-byte canvas still draws into four bytes: frame buffers need colour.
TextureResourceCanvas*
TextureResourceCanvas::Create(
	TextureFactory& factory, int pixelWidth, int pixelHeight, bool isMask, float width, float height)
{
	Display* display = factory.GetDisplay();
	if (!display)
	{
		return nullptr;
	}
	const DisplayDefaults& defaults = display->GetDefaults();
	Texture::_Filter filter = RenderTypes::Convert((RenderTypes::_TextureFilter)defaults.GetMagTextureFilter());
	// The X wrap default serves both axes.
	Texture::_Wrap wrap = RenderTypes::Convert((RenderTypes::_TextureWrap)defaults.GetTextureWrapX());
	Texture* texture = new TextureVolatile(
		factory.GetAllocator(), (uint32_t)pixelWidth, (uint32_t)pixelHeight, Texture::kRGBA, filter, wrap, wrap);
	return new TextureResourceCanvas(factory, *display, texture, pixelWidth, pixelHeight, width, height);
}

// The clear flag starts at 1, so the first render clears the new texture even if Invalidate was
// called with clear false.
TextureResourceCanvas::TextureResourceCanvas(
	TextureFactory& factory, Display& display, Texture* texture, int pixelWidth, int pixelHeight,
	float width, float height) :
	TextureResource(factory, texture, nullptr, kTypeCanvas),
	fDisplay(display),
	fCacheFlag(0),
	fClearFlag(1),
	fIsRenderQueued(false),
	fIsReleased(false),
	fClearColor(0),
	fCacheGroup(NewCanvasGroup(factory.GetAllocator(), display)),
	fDrawGroup(NewCanvasGroup(factory.GetAllocator(), display)),
	fFrameBuffer(new FrameBufferObject(factory.GetAllocator(), texture)),
	fPixelWidth(pixelWidth),
	fPixelHeight(pixelHeight),
	fWidth(width),
	fHeight(height),
	fAnchorX(0.0f),
	fAnchorY(0.0f)
{
}

TextureResourceCanvas::~TextureResourceCanvas()
{
	// This runs before the base destructor queues the texture, so the frame buffer is queued ahead
	// of the texture it draws into.
	fDisplay.GetScene().QueueRelease(fFrameBuffer);
	delete fCacheGroup;
	delete fDrawGroup;
}

const MLuaUserdataAdapter&
TextureResourceCanvas::GetObjectProxyVTable() const
{
	return TextureResourceCanvasAdapter::Constant();
}

void
TextureResourceCanvas::Invalidate(bool cache, bool clear)
{
	// Requests before one render add up: Invalidate(true, false) followed by Invalidate(false,
	// true) gives a single render that both redraws the cache and clears.
	fCacheFlag |= cache ? 1 : 0;
	fClearFlag |= clear ? 1 : 0;
	fIsRenderQueued = true;
	GetFactory().QueueCanvasUpdate(GetName());
	fDisplay.Invalidate();
}

// A render already asked for still draws the objects; they go after it.
void
TextureResourceCanvas::ReleaseLuaReferences(lua_State* L)
{
	// Lua's side is finalized now, while the state is at hand; the later deletion in Render has no
	// state to use.
	fCacheGroup->FinalizeChildren(L);
	fDrawGroup->FinalizeChildren(L);
	fIsReleased = true;
	if (!fIsRenderQueued)
	{
		DeleteObjects();
	}
}

// Collected as the orphanage is, Lua's part already finalized: a child may
// hold the live stage's touch focus.
void
TextureResourceCanvas::DeleteObjects()
{
	GroupObject::CollectChildren(nullptr, fDisplay.GetScene(), *fDrawGroup);
	GroupObject::CollectChildren(nullptr, fDisplay.GetScene(), *fCacheGroup);
}

void
TextureResourceCanvas::Render(Renderer& renderer)
{
	if (fCacheFlag)
	{
		// New objects join the cache group before it is drawn, so the redraw includes them. The
		// other branch draws them alone and moves them afterwards, so the next plain render does
		// not draw them again.
		fDrawGroup->MoveChildrenTo(*fCacheGroup);
		DrawGroup(renderer, *fCacheGroup, fClearFlag != 0);
	}
	else
	{
		DrawGroup(renderer, *fDrawGroup, fClearFlag != 0);
		fDrawGroup->MoveChildrenTo(*fCacheGroup);
	}
	fCacheFlag = 0;
	fClearFlag = 0;
	fIsRenderQueued = false;
	if (fIsReleased)
	{
		DeleteObjects();
	}
}

// With the anchors at 0 the content point (0, 0) lands in the middle.
void
TextureResourceCanvas::DrawGroup(Renderer& renderer, GroupObject& group, bool clear)
{
	Rect bounds;
	// A canvas 200 wide with anchorX 0.5 is centred at -100 and covers -200 to 0, so content x 0
	// falls on its edge; with anchorX 0 it covers -100 to 100.
	bounds.SetCenterAndSize(-fWidth * fAnchorX, -fHeight * fAnchorY, fWidth, fHeight);

	StageObject* stage = fDisplay.GetOffscreenStage();
	const Rect* previousOverride = stage->GetScreenBoundsOverride();
	stage->SetScreenBoundsOverride(&bounds);
	Matrix identity;
	group.UpdateTransform(identity);
	group.Prepare(fDisplay);
	// The override points at a local variable on a stage other canvases share, so it must be put
	// back before this method returns.
	stage->SetScreenBoundsOverride(previousOverride);

	group.DrawOffscreen(renderer, fFrameBuffer, bounds, fPixelWidth, fPixelHeight, clear ? &fClearColor : nullptr);
}

} // namespace Kav
