/*
 * Ties a runtime's scene to the platform's screen. The constructor builds the scene, texture
 * factory and viewport; Initialize then adds the shader factory and, given a screen surface, the
 * renderer, which is why drawing methods test for both. Update advances sprites and sends the Lua
 * frame events, Render times and draws a frame, and Capture borrows the same renderer to draw into
 * a texture. Size and coordinate questions go to the viewport or the surface. Redraws and size
 * changes run between the owner's Begin and End, which must stay paired.
 */
#include "Kav_Display.h"

#include "Kav_BitmapPaint.h"
#include "Kav_BufferBitmap.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_DisplayViewport.h"
#include "Kav_Event.h"
#include "Kav_GroupObject.h"
#include "Kav_MDisplayDelegate.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MEventSink.h"
#include "Kav_MPlatform.h"
#include "Kav_OffscreenPassBatch.h"
#include "Kav_PlatformSurface.h"
#include "Kav_Scene.h"
#include "Kav_ShaderFactory.h"
#include "Kav_SpritePlayer.h"
#include "Kav_StageObject.h"
#include "Kav_String.h"
#include "Kav_TextAtlas.h"
#include "Kav_TextLayoutQueue.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_Time.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_ProgramHeader.h"
#include "Kav_RenderMath.h"
#include "Kav_Renderer.h"

#include <math.h>
#include <string.h>
#include <strings.h>
#include <algorithm>
#include <utility>

namespace Kav
{

Display::Display(MDisplayOwner& owner) :
	fOwner(owner),
	fDelegate(nullptr),
	fDefaults(new DisplayDefaults()),
	fFrameDelta(0.0f),
	fLastFrameTime(owner.GetElapsedTime()),
	fRenderer(nullptr),
	fShaderFactory(nullptr),
	fSpritePlayer(new SpritePlayer(owner.GetAllocator())),
	fTextureFactory(nullptr),
	fTextLayouts(new TextLayoutQueue()),
	fTextAtlas(new TextAtlas(owner.GetAllocator())),
	fScene(nullptr),
	fViewport(owner.GetPlatform().CreateDisplayViewport(owner.GetAllocator())),
	fSurface(owner.GetPlatform().CreateScreenSurface()),
	fImageSuffixTable(kNoImageSuffixTable),
	fDrawMode(kNormalDrawMode),
	fMultisample(false),
	fIsCollecting(false)
{
	// Both take this display, so they are made in the body, when every other member has its value.
	// The renderer and the shader factory are still null at this point.
	fTextureFactory = new TextureFactory(*this);
	fScene = new Scene(owner.GetAllocator(), *this);
}

// The GL objects behind the scene, the factories and the renderer are
// destroyed while their context, which the surface owns, still exists, and
// after the last frame's commands were flushed: a driver still drawing with
// them when the context goes keeps what it held.
Display::~Display()
{
	ReleaseImageSuffixTable();
	fTextureFactory->DeleteCanvasObjects();
	fTextureFactory->ReleaseByType(TextureFactory::kAllTypes);
	if (fSurface)
	{
		fSurface->SetCurrent();
		fSurface->Flush();
	}
	// Effects dying with the scene delete their programs at once.
	if (fShaderFactory)
	{
		fShaderFactory->SetScene(nullptr);
	}
	// The scene goes before the text queue and the factories because its objects still use them
	// while they die. The surface goes after the renderer, whose GL objects need its context.
	delete fScene;
	delete fTextLayouts;
	delete fTextAtlas;
	delete fTextureFactory;
	delete fSpritePlayer;
	delete fShaderFactory;
	delete fRenderer;
	delete fViewport;
	delete fSurface;
	delete fDefaults;
}

// ----------------------------------------------------------------------------

bool
Display::Initialize(lua_State* L, int configIndex, int orientation)
{
	// Either pointer marks an earlier start. Without a surface no renderer is made, so the shader
	// factory alone has to show that this already ran; a second run would replace both and leak
	// them.
	if (fRenderer || fShaderFactory)
	{
		return false;
	}
	// Without a screen surface the game runs, but nothing is drawn.
	if (fSurface)
	{
		// The renderer's setup needs a current GL context, so the surface comes first.
		fSurface->SetCurrent();
		fRenderer = fOwner.GetPlatform().CreateRenderer(GetAllocator());
		fRenderer->Initialize();
	}

	ProgramHeader header;
	// An index below 1 means there is no content table, and the defaults stay as they are. The
	// table is read before the shader factory is made, because the header passed to the reader
	// goes on to the factory.
	if (configIndex >= 1)
	{
		ReadContentTable(L, configIndex, header);
		GetStage()->SetV1Compatibility(fDefaults->IsV1Compatibility());
	}
	if (fSurface)
	{
		fViewport->Initialize(*fSurface, orientation);
	}
	fShaderFactory = new ShaderFactory(GetAllocator(), header);
	fShaderFactory->SetCompilerVerbose(fDefaults->IsShaderCompilerVerbose());
	fShaderFactory->SetScene(fScene);
	return true;
}

void
Display::Teardown()
{
	fTextureFactory->Teardown();
}

void
Display::Start()
{
	fViewport->Start();
}

void
Display::Restart()
{
	Restart(fViewport->GetContentOrientation());
}

void
Display::Restart(int orientation)
{
	if (fSurface)
	{
		fViewport->Reinitialize(*fSurface, orientation);
	}
	fViewport->Start();
}

void
Display::Restart(int width, int height)
{
	// Set before the restart, so that the viewport is reinitialized with the new size in place.
	fViewport->SetContentSize(width, height);
	Restart(fViewport->GetContentOrientation());
}

void
Display::Render()
{
	uint64_t now = GetElapsedTime();
	// A clock that stands still or steps back counts as no time; the unsigned subtraction would
	// otherwise wrap to a huge value.
	uint64_t elapsed = now > fLastFrameTime ? now - fLastFrameTime : 0;
	// Clock ticks become microseconds and then seconds: 16667 microseconds give a delta of about
	// 0.0167.
	fFrameDelta = (float)(Kav_AbsoluteToMicroseconds(elapsed) / 1000000.0);
	fLastFrameTime = now;
	if (!fRenderer || !fSurface)
	{
		// Scene::Render is not reached without a surface, so the scene's collection step is called
		// directly.
		fScene->Collect();
		return;
	}
	// The scene makes the surface current when its GL work starts, so that
	// a surface replaying the previous frame on its own thread can go on
	// while this one is prepared.
	fScene->Render(*fRenderer, *fSurface);
}

void
Display::Redraw()
{
	// Unlike Render, this leaves the frame clock alone, so GetFrameDelta keeps describing the last
	// frame that Render timed.
	fOwner.Begin();
	fScene->Invalidate();
	if (fRenderer && fSurface)
	{
		fScene->Render(*fRenderer, *fSurface);
	}
	fOwner.End();
}

void
Display::Invalidate()
{
	fScene->Invalidate();
}

StageObject*
Display::GetStage() const
{
	return fScene->GetCurrentStage();
}

StageObject*
Display::GetOffscreenStage() const
{
	return fScene->GetOffscreenStage();
}

void
Display::ReleaseGPUResources()
{
	// A renderer is made only when there is a surface, so this test covers the surface used next
	// as well.
	if (fRenderer)
	{
		fSurface->SetCurrent();
		fRenderer->ReleaseGPUResources();
	}
}

void
Display::ReinitializeRenderer()
{
	// This also makes the surface current, which the renderer's new setup relies on.
	ReleaseGPUResources();
	if (fRenderer)
	{
		fRenderer->Initialize();
	}
}

// ----------------------------------------------------------------------------
// Capture

// The largest capture side in pixels when the GPU does not say.
static const int kMaxCaptureSize = 4096;

static uint32_t
PackBytes(const uint8_t* rgba)
{
	// Red goes into the lowest byte whatever the machine's byte order: (255, 128, 0, 255) becomes
	// 0xff0080ff. ClearWithBackground takes the value apart in the same order, so the two must
	// change together.
	return (uint32_t)rgba[0] | ((uint32_t)rgba[1] << 8) | ((uint32_t)rgba[2] << 16) | ((uint32_t)rgba[3] << 24);
}

static void
ClearWithBackground(Renderer& renderer, uint32_t background)
{
	renderer.Clear(
		(background & 0xff) / 255.0f,
		((background >> 8) & 0xff) / 255.0f,
		((background >> 16) & 0xff) / 255.0f,
		((background >> 24) & 0xff) / 255.0f);
}

// Draws one object of the current stage into the renderer's target. The
// stage's transforms are brought up to date first, so an object whose
// ancestors moved since the last frame is drawn where it now is.
static void
RenderObject(Display& display, Renderer& renderer, DisplayObject& object)
{
	StageObject* stage = display.GetStage();
	// An object on another stage, or on none, is not drawn. The return comes before the clear, so
	// the target keeps the transparent black from AimAtCaptureTarget.
	if (object.GetStage() != stage)
	{
		return;
	}
	ClearWithBackground(renderer, display.GetDefaults().GetBackground());
	Matrix identity;
	stage->UpdateTransform(identity);
	// An object's transform builds on its parent's content matrix, which the stage update has just
	// refreshed. The stage itself starts from the identity.
	GroupObject* parent = &object == stage ? nullptr : object.GetParent();
	object.UpdateTransform(parent ? parent->GetContentMatrix() : identity);
	object.Prepare(display);
	object.WillDraw(renderer);
	// The whole stage batches its effects' passes as a frame does.
	ShaderFactory* shaders = &object == stage ? display.GetShaderFactory() : nullptr;
	if (shaders)
	{
		shaders->GetPassBatch().RunPasses(renderer);
	}
	object.Draw(renderer);
	if (shaders)
	{
		shaders->GetPassBatch().Close();
	}
	object.DidDraw(renderer);
}

// The content area a capture covers; empty when nothing of it is on the screen.
static Rect
CaptureArea(Display& display, DisplayObject* object, const Rect* bounds, bool cropToScreen)
{
	// Explicit bounds win over cropToScreen, which counts only for an object captured without
	// bounds. A capture of the stage starts from the screen's bounds anyway.
	Rect area = object ? object->GetStageBounds() : display.GetScreenContentBounds();
	if (bounds)
	{
		area.Intersect(*bounds);
	}
	else if (object && cropToScreen)
	{
		area.Intersect(display.GetScreenContentBounds());
	}
	// An intersection that comes out inverted or without area is turned into the empty form that
	// Capture tests for.
	if (area.NotEmpty() && (area.xMin >= area.xMax || area.yMin >= area.yMax))
	{
		area.SetEmpty();
	}
	return area;
}

// The capture's size on the screen, or false where the GPU cannot hold it.
static bool
CaptureTargetSize(Display& display, const Rect& area, int& width, int& height)
{
	// A target the GPU cannot hold is refused before anything is made; the
	// test runs on floats, which hold any size without overflowing.
	int maxSize = Display::GetMaxTextureSize();
	float limit = (float)(maxSize > 0 ? maxSize : kMaxCaptureSize);
	float contentWidth = ceilf(area.Width());
	float contentHeight = ceilf(area.Height());
	// Scales are content units per pixel, so dividing gives pixels: 3000 units at a scale of 0.5
	// need 6000 and are refused under a limit of 4096. The test is written negated so that a NaN,
	// for which every such comparison is false, is refused too.
	if (!(contentWidth / display.GetSx() <= limit && contentHeight / display.GetSy() <= limit))
	{
		return false;
	}
	int x = 0;
	int y = 0;
	width = (int)contentWidth;
	height = (int)contentHeight;
	display.ContentToScreen(x, y, width, height);
	// Tested again on the whole pixels the viewport returned, since a side may have shrunk to 0 or
	// passed the limit in the conversion.
	return !(width < 1 || height < 1 || width > (int)limit || height > (int)limit);
}

// What the capture changes on the renderer, put back once it is done.
struct SavedRenderTarget
{
		// Borrowed from the renderer and not deleted here; it has to outlive the capture.
		FrameBufferObject* target;
		float view[16];
		float projection[16];
		int x, y, width, height;

		explicit SavedRenderTarget(Renderer& renderer)
		{
			target = renderer.GetFrameBufferObject();
			renderer.GetFrustum(view, projection);
			renderer.GetViewport(x, y, width, height);
		}

		void Restore(Renderer& renderer) const
		{
			renderer.SetViewport(x, y, width, height);
			renderer.SetFrustum(view, projection);
			renderer.SetFrameBufferObject(target);
		}
};

// Points the renderer at the capture's target, cleared, looking at the area.
static void
AimAtCaptureTarget(Renderer& renderer, FrameBufferObject* target, const Rect& area, int width, int height)
{
	float view[16];
	float projection[16];
	// The eye stands 0.5 away from the content plane, so content at depth 0 lies in the middle of
	// the projection's 0 to 1 range.
	CreateViewMatrix(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, view);
	// The area's own edges form the projection, so the area fills the target wherever it lies in
	// the content.
	CreateOrthoMatrix(area.xMin, area.xMax, area.yMin, area.yMax, 0.0f, 1.0f, projection);
	renderer.SetFrameBufferObject(target);
	// Capture pops this count after the draw; the two calls must stay paired.
	renderer.PushMaskCount();
	renderer.SetViewport(0, 0, width, height);
	renderer.Clear(0.0f, 0.0f, 0.0f, 0.0f);
	renderer.SetFrustum(view, projection);
}

static void
DrawCapturedObject(
	Display& display, Renderer& renderer, DisplayObject& object, const Rect* bounds,
	bool readBack, bool unpremultiply, bool cropToScreen, const uint8_t* background)
{
	DisplayDefaults& defaults = display.GetDefaults();
	uint32_t savedBackground = defaults.GetBackground();
	// Pixels read back without undoing the alpha start as white with alpha 0, in other cases as
	// all zeros. A background from the caller replaces either value.
	uint32_t clearColor = (readBack && !unpremultiply) ? 0x00ffffff : 0;
	// RenderObject clears with the defaults' background, so the capture's colour is lent to the
	// defaults for this one draw and the saved one is put back below.
	defaults.SetBackground(background ? PackBytes(background) : clearColor);
	// Without bounds or cropping the whole object is drawn, also what lies
	// off the screen: culling is switched off for the draw.
	StageObject* stage = display.GetStage();
	const Rect* savedOverride = stage->GetScreenBoundsOverride();
	Rect noCulling;
	if (!bounds && !cropToScreen)
	{
		stage->SetScreenBoundsOverride(&noCulling);
	}
	RenderObject(display, renderer, object);
	// The override may point at the local rectangle above, so it must be replaced before this
	// function returns.
	stage->SetScreenBoundsOverride(savedOverride);
	defaults.SetBackground(savedBackground);
}

static void
ReadCapturedPixels(
	Display& display, TextureResource& resource, int width, int height,
	bool unpremultiply, uint8_t* outColor)
{
	BufferBitmap* bitmap = dynamic_cast<BufferBitmap*>(resource.GetBitmap());
	// Without a buffer to copy into, nothing is read and outColor stays as the caller left it.
	if (!bitmap)
	{
		return;
	}
	display.GetViewport().CaptureFrameBuffer(*bitmap, 0, 0, width, height);
	if (unpremultiply)
	{
		bitmap->UndoPremultipliedAlpha();
	}
	const uint8_t* pixels = static_cast<const uint8_t*>(bitmap->GetBits(display.GetAllocator()));
	if (outColor && pixels)
	{
		// Only the first pixel's four bytes are copied, and after the alpha step, so the colour
		// matches what the bitmap holds.
		memcpy(outColor, pixels, 4);
	}
}

BitmapPaint*
Display::Capture(
	DisplayObject* object, const Rect* bounds, bool readBack, bool unpremultiply,
	bool cropToScreen, const uint8_t* background, uint8_t* outColor)
{
	if (bounds && (bounds->IsEmpty() || bounds->xMin >= bounds->xMax || bounds->yMin >= bounds->yMax))
	{
		return nullptr;
	}
	if (!fRenderer || !fSurface)
	{
		return nullptr;
	}
	Rect area = CaptureArea(*this, object, bounds, cropToScreen);
	int width = 0;
	int height = 0;
	if (area.IsEmpty() || !CaptureTargetSize(*this, area, width, height))
	{
		return nullptr;
	}

	// A caller that wants just the one colour still needs the pixels in memory, so either request
	// asks the factory for them.
	bool needsPixels = readBack || outColor;
	SharedPtr<TextureResource> resource = fTextureFactory->Create(
		width, height, Texture::kRGBA, Texture::kNearest, Texture::kClampToEdge, needsPixels);
	if (resource.IsNull())
	{
		return nullptr;
	}

	fSurface->SetCurrent();
	Renderer& renderer = *fRenderer;
	renderer.BeginFrame(0.1f, 0.1f, GetSx(), GetSy());
	// Taken before the renderer is aimed at the capture's target, because Restore must bring back
	// the earlier target, viewport and matrices.
	SavedRenderTarget saved(renderer);

	BitmapPaint* paint = new BitmapPaint(resource);
	FrameBufferObject* target = new FrameBufferObject(GetAllocator(), resource->GetTexture());
	AimAtCaptureTarget(renderer, target, area, width, height);
	if (!object)
	{
		// The stage is cleared with the defaults' own background; the background argument and the
		// culling switch apply only to a given object.
		RenderObject(*this, renderer, *GetStage());
	}
	else
	{
		DrawCapturedObject(*this, renderer, *object, bounds, readBack, unpremultiply, cropToScreen, background);
	}
	renderer.PopMaskCount();
	renderer.EndFrame();
	renderer.Swap();
	renderer.Render();

	if (needsPixels)
	{
		// Read after the frame was rendered and while the capture's target is still set; Restore
		// points the renderer back at the earlier one.
		ReadCapturedPixels(*this, *resource, width, height, unpremultiply, outColor);
	}

	saved.Restore(renderer);
	// The target was needed for drawing only. The paint shares the resource, which keeps the
	// texture alive.
	delete target;
	fScene->Invalidate();
	return paint;
}

StageObject*
Display::GetOverlay() const
{
	return fScene->GetOverlay();
}

GroupObject*
Display::GetOrphanage() const
{
	return fScene->GetOrphanage();
}

StageObject*
Display::GetReserveStage() const
{
	return fScene->GetReserveStage();
}

// ----------------------------------------------------------------------------
// Sizes and coordinates: the viewport's and the surface's answers.

int
Display::ScreenContentWidth() const
{
	return fViewport->RenderedContentWidth();
}

int
Display::ScreenContentHeight() const
{
	return fViewport->RenderedContentHeight();
}

int
Display::ViewableContentWidth() const
{
	// The smaller of the two wins: a screen showing 380 units of content 320 wide gives 320, and
	// one showing 300 gives 300.
	return std::min(ScreenContentWidth(), ContentWidth());
}

int
Display::ViewableContentHeight() const
{
	return std::min(ScreenContentHeight(), ContentHeight());
}

float
Display::ActualContentWidth() const
{
	return fViewport->ActualContentWidth();
}

float
Display::ActualContentHeight() const
{
	return fViewport->ActualContentHeight();
}

int
Display::WindowWidth() const
{
	// This and the other surface sizes down to PointsHeight answer 0 without a surface. The
	// viewport exists for the display's whole life and needs no such test.
	return fSurface ? fSurface->Width() : 0;
}

int
Display::WindowHeight() const
{
	return fSurface ? fSurface->Height() : 0;
}

int
Display::DeviceWidth() const
{
	return fSurface ? fSurface->DeviceWidth() : 0;
}

int
Display::DeviceHeight() const
{
	return fSurface ? fSurface->DeviceHeight() : 0;
}

int
Display::PointsWidth() const
{
	return fSurface ? fSurface->ScaledWidth() : 0;
}

int
Display::PointsHeight() const
{
	return fSurface ? fSurface->ScaledHeight() : 0;
}

int
Display::ContentWidth() const
{
	return fViewport->GetContentWidth();
}

int
Display::ContentHeight() const
{
	return fViewport->GetContentHeight();
}

int
Display::ScreenWidth() const
{
	return fViewport->GetScreenWidth();
}

int
Display::ScreenHeight() const
{
	return fViewport->GetScreenHeight();
}

float
Display::GetSx() const
{
	return fViewport->GetScaleX();
}

float
Display::GetSy() const
{
	return fViewport->GetScaleY();
}

float
Display::GetXOriginOffset() const
{
	return fViewport->GetXOrigin();
}

float
Display::GetYOriginOffset() const
{
	return fViewport->GetYOrigin();
}

float
Display::ScaledWidth() const
{
	return (float)PointsWidth();
}

float
Display::ScaledHeight() const
{
	return (float)PointsHeight();
}

void
Display::SetScaleMode(int mode, float screenWidth, float screenHeight)
{
	fViewport->SetScaleMode(mode, screenWidth, screenHeight);
}

int
Display::GetScaleMode() const
{
	return fViewport->GetScaleMode();
}

void
Display::ScreenToContent(float& x, float& y) const
{
	// With a scale of 0.5 and an origin offset of 30, screen x 200 becomes 200 * 0.5 - 30 = 70.
	x = x * GetSx() - GetXOriginOffset();
	y = y * GetSy() - GetYOriginOffset();
}

void
Display::ContentToScreen(int& x, int& y) const
{
	int w = 0;
	int h = 0;
	ContentToScreen(x, y, w, h);
}

void
Display::ContentToScreen(int& x, int& y, int& w, int& h) const
{
	fViewport->ContentToScreen(x, y, w, h);
}

void
Display::ContentToPixels(int& x, int& y, int& w, int& h) const
{
	fViewport->ContentToPixels(x, y, w, h);
}

void
Display::GetContentRect(Rect& out) const
{
	out = Rect(0.0f, 0.0f, (float)ContentWidth(), (float)ContentHeight());
}

const Rect&
Display::GetScreenContentBounds() const
{
	return fViewport->GetScreenContentBounds();
}

void
Display::WindowDidRotate(int orientation)
{
	if (fOwner.IgnoresOrientationChanges())
	{
		return;
	}
	fViewport->SetOrientation(orientation);
	fScene->Invalidate();
}

void
Display::WindowSizeChanged(int orientation, bool flag)
{
	fOwner.Begin();
	fViewport->WindowSizeChanged(orientation, flag);
	fScene->Invalidate();
	fOwner.End();
}

void
Display::UpdateContentScale()
{
	if (!fSurface || !fViewport->IsInitialized())
	{
		return;
	}
	fOwner.Begin();
	fViewport->SizeChanged(fSurface->Width(), fSurface->Height());

	bool isLandscape = DisplayViewport::IsLandscape(fSurface->GetOrientation());
	int screenWidth = fSurface->NativeWidth();
	int screenHeight = fSurface->NativeHeight();
	// Landscape exchanges the native sides: 640 by 1136 is used as 1136 by 640.
	if (isLandscape)
	{
		std::swap(screenWidth, screenHeight);
	}
	int mode = fViewport->GetScaleMode();
	if (mode == DisplayViewport::kScaleNone || mode == DisplayViewport::kScaleAdaptive)
	{
		// The content is the screen, in the content's orientation. A screen
		// of the other shape (a window the game does not turn to) keeps the
		// content and its scale as they were, as a device turned to an
		// orientation the game does not support keeps them: the content is
		// centred in it, a content unit as many pixels as before.
		bool isOtherShape = screenWidth != screenHeight && (screenWidth > screenHeight) != isLandscape;
		// A landscape surface whose exchanged sides are 640 by 1136 has the other shape. A square
		// screen never does.
		if (isOtherShape)
		{
			// Begin was called above, so this early return has to call End itself.
			fOwner.End();
			return;
		}
		bool isAdaptive = mode == DisplayViewport::kScaleAdaptive;
		// Adaptive content takes the surface's device size, unscaled content its native size.
		// Either is exchanged for landscape like the screen size, so that width is compared with
		// width.
		int width = isAdaptive ? fSurface->DeviceWidth() : fSurface->NativeWidth();
		int height = isAdaptive ? fSurface->DeviceHeight() : fSurface->NativeHeight();
		if (isLandscape)
		{
			std::swap(width, height);
		}
		// Set before the scale is updated, so that the viewport already has the new content size
		// by then.
		fViewport->SetContentSize(width, height);
	}
	fViewport->UpdateContentScale((float)screenWidth, (float)screenHeight);
	fOwner.End();
}

void
Display::Relayout()
{
	if (!fSurface || !fViewport->IsInitialized())
	{
		return;
	}
	// This has its own Begin and End, so the pair here opens only after that one has closed. The
	// scale is settled before the viewport is laid out.
	UpdateContentScale();
	fOwner.Begin();
	fViewport->Relayout(*fSurface);
	fScene->Invalidate();
	fOwner.End();
}

bool
Display::HasWindowSizeChanged() const
{
	// Compares the window size the viewport holds with the surface's present one, and answers
	// false until the viewport is initialized.
	return fSurface && fViewport->IsInitialized()
		&& (fViewport->GetWindowWidth() != fSurface->NativeWidth()
			|| fViewport->GetWindowHeight() != fSurface->NativeHeight());
}

int
Display::GetRelativeOrientation() const
{
	return fViewport->GetRelativeOrientation();
}

int
Display::GetLaunchOrientation() const
{
	return fViewport->GetLaunchOrientation();
}

int
Display::GetContentOrientation() const
{
	return fViewport->GetContentOrientation();
}

int
Display::GetSurfaceOrientation() const
{
	return fViewport->GetSurfaceOrientation();
}

void
Display::CalculateContentToScreenScale(float& sx, float& sy) const
{
	sx = 1.0f;
	sy = 1.0f;
	if (!fSurface)
	{
		return;
	}
	int pointsWidth = fSurface->ScaledWidth();
	int pointsHeight = fSurface->ScaledHeight();
	// Points are in the surface's terms; landscape content on a portrait
	// surface sees them turned.
	if (DisplayViewport::IsLandscape(GetContentOrientation()) && !DisplayViewport::IsLandscape(GetSurfaceOrientation()))
	{
		// Content of 480 by 320 on a portrait surface of 320 by 480 points is measured against 480
		// by 320 and scales by 1 and 1. Unturned, stretching would give 1.5 and 0.67.
		std::swap(pointsWidth, pointsHeight);
	}
	ComputeContentScale(ContentWidth(), ContentHeight(), GetScaleMode(), sx, sy, (float)pointsWidth, (float)pointsHeight);
}

// ----------------------------------------------------------------------------

void
Display::Update()
{
	// Sprites and scene participants advance first, so the delegate and the Lua listeners run
	// after them. The delegate is called even when there is no Lua state to receive the events.
	fSpritePlayer->Run(GetL(), (uint64_t)GetElapsedMS());
	fScene->UpdateParticipants();
	if (fDelegate)
	{
		fDelegate->WillDispatchFrameEvent(*this);
	}
	lua_State* L = GetL();
	if (!L)
	{
		return;
	}
	MEventSink& sink = fOwner.GetEventSink();
	EnterFrameEvent::GetInstance().Dispatch(L, sink);
	LateUpdateEvent::GetInstance().Dispatch(L, sink);
}

void
Display::Collect(lua_State* L)
{
	// A collection started from within another returns at once, so the orphanage is not walked by
	// two calls at the same time.
	if (fIsCollecting)
	{
		return;
	}
	fIsCollecting = true;
	GroupObject::CollectChildren(L, *fScene, *fScene->GetOrphanage());
	fIsCollecting = false;
}

// An orthographic projection of the screen in content units, y growing
// downwards, and a view that puts content (0, 0) at the screen origin offset.
// The viewport never rotates the output here.
void
Display::ComputeFrustum(float* viewMatrix, float* projectionMatrix) const
{
	float width = (float)ScreenContentWidth();
	float height = (float)ScreenContentHeight();
	for (int i = 0; i < 16; i++)
	{
		// Every fifth element, 0, 5, 10 and 15, is on the diagonal, which makes the view an
		// identity before elements 12 and 13 receive the translation.
		viewMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
		projectionMatrix[i] = 0.0f;
	}
	viewMatrix[12] = GetXOriginOffset();
	viewMatrix[13] = GetYOriginOffset();

	// On a screen of 320 by 480 units x is scaled by 2 / 320 and moved by -1, so 0 lands at -1,
	// 160 at 0 and 320 at 1. The negative y scale puts 0 at the top, 1, and 480 at -1. A side of 0
	// gives a scale of 0 instead of a division by zero.
	projectionMatrix[0] = width > 0.0f ? 2.0f / width : 0.0f;
	projectionMatrix[5] = height > 0.0f ? -2.0f / height : 0.0f;
	// Together with element 14 this maps depth z to -2z - 1, so z 0 lands at -1 and z -1 at 1.
	projectionMatrix[10] = -2.0f;
	projectionMatrix[12] = -1.0f;
	projectionMatrix[13] = 1.0f;
	projectionMatrix[14] = -1.0f;
	projectionMatrix[15] = 1.0f;
}

void
Display::SetWireframeEnabled(bool enabled)
{
	if (fRenderer)
	{
		fRenderer->SetWireframeEnabled(enabled);
	}
}

uint64_t
Display::GetElapsedTime() const
{
	return fOwner.GetElapsedTime();
}

double
Display::GetElapsedMS() const
{
	return fOwner.GetElapsedMS();
}

lua_State*
Display::GetL() const
{
	return fOwner.GetL();
}

Kav_Allocator*
Display::GetAllocator() const
{
	return fOwner.GetAllocator();
}

void
Display::ComputeContentScale(
	int contentWidth, int contentHeight, int mode, float& sx, float& sy,
	float screenWidth, float screenHeight)
{
	float screenAspect = screenWidth / screenHeight;
	float contentAspect = (float)contentWidth / (float)contentHeight;
	// Content of 320 by 480 on a screen of 640 by 1136 pixels gives 0.5 by width and about 0.42 by
	// height, with aspects of 0.67 for the content and 0.56 for the screen.
	float byWidth = contentWidth / screenWidth;
	float byHeight = contentHeight / screenHeight;
	switch (mode)
	{
		case DisplayViewport::kScaleNone:
		case DisplayViewport::kScaleZoomStretch:
		case DisplayViewport::kScaleAdaptive:
			sx = byWidth;
			sy = byHeight;
			break;
		case DisplayViewport::kScaleZoomEven:
			// Takes the smaller scale, so the content covers the whole screen and may reach past
			// it. The example uses 0.42, which makes the content about 757 pixels wide on a screen
			// of 640.
			sx = sy = screenAspect > contentAspect ? byWidth : byHeight;
			break;
		case DisplayViewport::kScaleLetterbox:
			// Takes the larger scale, so all the content fits. The example uses 0.5, which makes
			// the content 960 pixels high and leaves 176 of the 1136 free.
			sx = sy = screenAspect > contentAspect ? byHeight : byWidth;
			break;
		default:
			// An unknown mode counts one content unit per pixel.
			sx = sy = 1.0f;
			break;
	}
}

int
Display::GetMaxTextureSize()
{
	// Static like the queries below, so no display is needed to ask. CaptureTargetSize takes an
	// answer of 0 or less as unknown.
	return Renderer::GetMaxTextureSize();
}

const char*
Display::GetGlString(const char* name)
{
	return Renderer::GetGlString(name);
}

bool
Display::GetGpuSupportsHighPrecisionFragmentShaders()
{
	return Renderer::GetGpuSupportsHighPrecisionFragmentShaders();
}

int
Display::GetMaxVertexTextureUnits()
{
	return Renderer::GetMaxVertexTextureUnits();
}

} // namespace Kav
