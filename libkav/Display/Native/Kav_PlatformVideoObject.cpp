/*
 * Plays a video as part of the display tree. Load opens the source and notes the outcome, and
 * UpdateFrame, run by the scene, reports it on a later frame, then moves the source on by the time
 * passed and uploads each new picture to a texture. A change of picture size, view size or fill
 * mode marks the layout dirty, and the next UpdateTransform applies it. Preinitialize has to come
 * before any frame, as it creates the texture and the two rects and joins the scene.
 */
#include "Kav_PlatformVideoObject.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_Log.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_MVideoSource.h"
#include "Kav_PathKind.h"
#include "Kav_RectObject.h"
#include "Kav_Scene.h"
#include "Kav_ServiceEvent.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceBitmap.h"
#include "Kav_Transform.h"
#include "Kav_VideoTexture.h"

#include <math.h>
#include <string.h>

namespace Kav
{

PlatformVideoObject::PlatformVideoObject(const Rect& bounds, MVideoSource* source) :
	fSource(source),
	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
	fHalfHeight(0.5f * (bounds.yMax - bounds.yMin)),
	fFillMode(kLetterbox),
	fIsMuted(false),
	fIsToggleEnabled(false),
	fIsReadyToPlay(false),
	fDidEnd(false),
	fIsReadyPending(false),
	fIsFailurePending(false),
	fIsLayoutDirty(true),
	fDisplay(nullptr),
	fLastTime(0.0),
	fPictureSerial(0),
	fPictureWidth(0),
	fPictureHeight(0),
	fObserver(nullptr),
	fObserverUser(nullptr),
	fPaint(nullptr)
{
	Translate(0.5f * (bounds.xMin + bounds.xMax), 0.5f * (bounds.yMin + bounds.yMax));
}

PlatformVideoObject::~PlatformVideoObject()
{
	// The scene was given a plain pointer to this object, so it must be told before the object
	// goes. Without Preinitialize there is no display and nothing to leave.
	if (fDisplay) { fDisplay->GetScene().RemoveParticipant(this); }
	if (fObserver) { fObserver(fObserverUser, -1); }
}

void
PlatformVideoObject::Preinitialize(const Display& display)
{
	PlatformDisplayObject::Preinitialize(display);
	fDisplay = &display;
	// Starts the clock here, so the first step does not cover all the time the runtime has already
	// been running.
	fLastTime = display.GetElapsedMS() / 1000.0;
	display.GetScene().AddParticipant(this);

	// The picture is a rect over a texture of its own that takes every new
	// frame; black bars frame it where it does not fill the view.
	Display& target = const_cast<Display&>(display);
	float width = 2.0f * fHalfWidth;
	float height = 2.0f * fHalfHeight;
	fBackground.reset(RectObject::NewRect(display.GetAllocator(), width, height));
	fBackground->SetFill(LuaLibDisplay::NewColorPaint(target, 0xff000000));
	fTexture = SharedPtr<TextureResource>(TextureResourceBitmap::CreateVideo(target.GetTextureFactory()));
	// Kept as a plain pointer beside the rect that uses it as its fill, because UpdateLayout
	// changes its scale later.
	fPaint = new BitmapPaint(fTexture);
	fPicture.reset(RectObject::NewRect(display.GetAllocator(), width, height));
	fPicture->SetFill(fPaint);
	fIsLayoutDirty = true;
}

bool
PlatformVideoObject::Initialize()
{
	return true;
}

// Taken out of the display (removeSelf), the video stops at once rather than
// playing on unseen until the object is collected.
void
PlatformVideoObject::DidRemoveFromParent(lua_State* L, GroupObject& parent)
{
	PlatformDisplayObject::DidRemoveFromParent(L, parent);
	fSource->Pause();
}

void
PlatformVideoObject::SetObserver(Observer observer, void* user)
{
	fObserver = observer;
	fObserverUser = user;
}

void
PlatformVideoObject::GetSelfBounds(Rect& out) const
{
	out.xMin = -fHalfWidth;
	out.yMin = -fHalfHeight;
	out.xMax = fHalfWidth;
	out.yMax = fHalfHeight;
}

void
PlatformVideoObject::SetSelfBounds(float width, float height)
{
	// A size of zero or less keeps the old one: 200 by 0 sets the half width to 100 and leaves the
	// height alone.
	if (width > 0.0f) { fHalfWidth = 0.5f * width; }
	if (height > 0.0f) { fHalfHeight = 0.5f * height; }
	fIsLayoutDirty = true;
	Invalidate(kGeometryFlag | kStageBoundsFlag | kTransformFlag);
	InvalidateAncestorBounds();
}

const LuaProxyVTable&
PlatformVideoObject::ProxyVTable() const
{
	return GetVideoObjectProxyVTable();
}

// Letterbox fits the whole picture, zoomStretch fills the view, zoomEven
// fills it keeping the picture's proportions and crops what spills over.
void
PlatformVideoObject::UpdateLayout()
{
	if (!fIsLayoutDirty || !fPicture) { return; }
	fIsLayoutDirty = false;
	float width = 2.0f * fHalfWidth;
	float height = 2.0f * fHalfHeight;
	fBackground->SetSelfBounds(width, height);
	float pictureWidth = width;
	float pictureHeight = height;
	float textureScaleX = 1.0f;
	float textureScaleY = 1.0f;
	// Before the first picture its size is 0, and this test keeps the divisions below from using
	// it. The rect then simply fills the view, as it does for zoomStretch.
	if (fPictureWidth > 0 && fPictureHeight > 0 && fFillMode != kZoomStretch)
	{
		float sx = width / fPictureWidth;
		float sy = height / fPictureHeight;
		if (fFillMode == kLetterbox)
		{
			// The smaller ratio lets both sides fit. A 640 by 320 picture in a 320 by 240 view has
			// ratios 0.5 and 0.75, so it is drawn 320 by 160 with bars of 40 above and below.
			float scale = sx < sy ? sx : sy;
			pictureWidth = fPictureWidth * scale;
			pictureHeight = fPictureHeight * scale;
		}
		else
		{
			// The paint's scale maps the rect onto the texture: below 1 it
			// shows the middle part only.
			float scale = sx > sy ? sx : sy;
			// With the same sizes the larger ratio, 0.75, makes the picture 480 by 240. The x
			// scale is then 320 / 480, about 0.67, and the y scale 1, so a third of the width is
			// cropped.
			textureScaleX = width / (fPictureWidth * scale);
			textureScaleY = height / (fPictureHeight * scale);
		}
	}
	fPicture->SetSelfBounds(pictureWidth, pictureHeight);
	fPaint->SetTransformProperty(Transform::kScaleX, textureScaleX);
	fPaint->SetTransformProperty(Transform::kScaleY, textureScaleY);
	fBackground->Invalidate(kGeometryFlag | kTransformFlag);
	fPicture->Invalidate(kGeometryFlag | kTransformFlag);
}

bool
PlatformVideoObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = PlatformDisplayObject::UpdateTransform(parentContentMatrix);
	if (!fPicture) { return updated; }
	// The layout comes before the part transforms, since it resizes the parts and invalidates
	// them.
	UpdateLayout();
	UpdatePartTransform(*fBackground, updated);
	UpdatePartTransform(*fPicture, updated);
	return updated;
}

void
PlatformVideoObject::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	if (!fPicture) { return; }
	fBackground->Prepare(display);
	fPicture->Prepare(display);
}

// Nothing shows until a video is open, as an empty player view.
void
PlatformVideoObject::Draw(Renderer& renderer) const
{
	if (!fPicture || !fSource->IsOpen() || !IsViewShown()) { return; }
	// Drawn first so that the picture covers it. Until a first picture has arrived the bars' rect
	// is all that shows.
	fBackground->Draw(renderer);
	if (fPictureWidth > 0) { fPicture->Draw(renderer); }
}

void
PlatformVideoObject::UpdatePicture()
{
	int width = 0;
	int height = 0;
	unsigned serial = 0;
	const unsigned char* rgba = fSource->GetPicture(width, height, serial);
	// An unchanged serial means this picture is already in the texture, so the upload is skipped.
	if (!rgba || serial == fPictureSerial || !fTexture.NotNull()) { return; }
	fPictureSerial = serial;
	// The cast holds because Preinitialize made the texture with CreateVideo.
	static_cast<VideoTexture*>(fTexture->GetTexture())->SetFrame((uint32_t)width, (uint32_t)height, rgba);
	if (width != fPictureWidth || height != fPictureHeight)
	{
		fPictureWidth = width;
		fPictureHeight = height;
		fIsLayoutDirty = true;
		// The dirty flag alone does nothing until UpdateTransform runs, so the transform is
		// invalidated with it.
		Invalidate(kTransformFlag);
	}
}

void
PlatformVideoObject::Dispatch(int phase)
{
	if (fObserver)
	{
		fObserver(fObserverUser, phase);
		return;
	}
	DispatchEventWithTarget(VideoEvent(phase));
}

// The last thing each path does is the dispatch: an observer may delete the
// object when it hears the end or a failure.
void
PlatformVideoObject::UpdateFrame()
{
	double now = fDisplay->GetElapsedMS() / 1000.0;
	// In seconds: from 12.00 to 12.04 the video moves 0.04. A clock that stands still or runs
	// backwards gives 0, never a negative step.
	double step = now > fLastTime ? now - fLastTime : 0.0;
	fLastTime = now;
	if (fIsFailurePending)
	{
		// Cleared before the dispatch, because a listener may call Load again and set a new
		// pending result that must survive.
		fIsFailurePending = false;
		Dispatch(VideoEvent::kFailed);
		return;
	}
	if (fIsReadyPending)
	{
		fIsReadyPending = false;
		// The picture is fetched before the event, so it is in place when listeners hear that the
		// video is ready.
		UpdatePicture();
		// Load does not reset this flag, so a second video loaded into the same view becomes ready
		// without another event.
		if (!fIsReadyToPlay)
		{
			fIsReadyToPlay = true;
			Dispatch(VideoEvent::kReady);
		}
		return;
	}
	if (!fSource->IsOpen()) { return; }
	bool hasEnded = fSource->Advance(step);
	// Done before the end is reported, so the last picture is uploaded first.
	UpdatePicture();
	if (!hasEnded) { return; }
	if (fObserver)
	{
		fObserver(fObserverUser, VideoEvent::kEnded);
		return;
	}
	// Set only while the listeners run. A Play from one of them sees it and rewinds; a Play after
	// this method does not.
	fDidEnd = true;
	DispatchEventWithTarget(VideoEvent(VideoEvent::kEnded));
	fDidEnd = false;
}

bool
PlatformVideoObject::Load(const char* path, bool isRemote)
{
	// A new load drops any result still waiting, so two loads within one frame raise a single
	// event, for the second.
	fDidEnd = false;
	fIsReadyPending = false;
	fIsFailurePending = false;
	// The tests stop at the first failure: an empty path, or a local path that is no regular file,
	// never reaches the source. A remote path skips the file test.
	bool isOpen = path && *path && (isRemote || PathKind::IsRegularFile(path)) && fSource->Open(path, isRemote);
	// Applied after each open, so the view's mute setting carries over to the new video.
	fSource->SetMuted(fIsMuted);
	if (isOpen) { fIsReadyPending = true; }
	else { fIsFailurePending = true; }
	return isOpen;
}

void
PlatformVideoObject::Play()
{
	if (fDidEnd)
	{
		fDidEnd = false;
		fSource->Seek(0.0);
	}
	fSource->Play();
}

void
PlatformVideoObject::Pause()
{
	fSource->Pause();
}

void
PlatformVideoObject::Seek(double seconds)
{
	// A seek made by an "ended" listener cancels the rewind: Seek(5) and then Play goes on from 5
	// instead of 0.
	fDidEnd = false;
	fSource->Seek(seconds);
	UpdatePicture();
}

void
PlatformVideoObject::SetFillMode(FillMode mode)
{
	fFillMode = mode;
	fIsLayoutDirty = true;
	Invalidate(kTransformFlag);
}

} // namespace Kav
