// The camera picker's view on the display's overlay.
//
// State kept across calls: the group of display objects that draws it, the
// picture's texture, size and mirror, the time shown and the control a
// finger went down on. Owner: the camera picker, while it is shown.
//
// Between calls: the group is the overlay's from construction to
// destruction, and its objects stand where the content area fLeft..fBottom
// puts them (moved when the display's area changes). The picture stays
// hidden until the first camera picture gives it a size, and is laid out
// again only when the size, the mirror or the area change;
// the time text changes only when the time shown does. fPressed is the
// control under the finger that went down last, kNone once it lifted.

#include "Kav_LinuxCameraView.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LinuxVideoControls.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_RectObject.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResourceBitmap.h"
#include "Kav_TouchEvent.h"
#include "Kav_Transform.h"
#include "Kav_VideoTexture.h"

#include <math.h>

#include <initializer_list>

namespace Kav
{

namespace
{

// Packed colours: red in the lowest byte.
const uint32_t kBackgroundColor = 0xff000000;
const uint32_t kBarColor = 0xff262626;
const uint32_t kWhite = 0xffffffff;
const uint32_t kRed = 0xff3030e6;

} // namespace

LinuxCameraView::LinuxCameraView(Display& display, bool isVideo) :
	fDisplay(display),
	fGroup(new GroupObject(display.GetAllocator(), nullptr)),
	fLeft(-display.GetXOriginOffset()),
	fTop(-display.GetYOriginOffset()),
	fRight(fLeft + display.ActualContentWidth()),
	fBottom(fTop + display.ActualContentHeight()),
	fBackground(nullptr),
	fBar(nullptr),
	fShutterRing(),
	fCancel(nullptr),
	fPaint(nullptr),
	fPicture(nullptr),
	fShutterDot(nullptr),
	fStopSquare(nullptr),
	fTime(nullptr),
	fTimeText(),
	fPictureWidth(0),
	fPictureHeight(0),
	fIsMirrored(false),
	fPressed(kNone)
{
	Kav_Allocator* allocator = display.GetAllocator();
	float width = fRight - fLeft;
	float centerX = 0.5f * (fLeft + fRight);
	fBackground = RectObject::NewRect(allocator, width, fBottom - fTop);
	fBackground->SetFill(LuaLibDisplay::NewColorPaint(display, kBackgroundColor));
	fBackground->Translate(centerX, 0.5f * (fTop + fBottom));
	fGroup->Insert(-1, fBackground, false);

	// The picture takes every new camera frame into a texture of its own;
	// it has no size until the first one.
	fTexture = SharedPtr<TextureResource>(TextureResourceBitmap::CreateVideo(display.GetTextureFactory()));
	fPaint = new BitmapPaint(fTexture);
	fPicture = RectObject::NewRect(allocator, 1.0f, 1.0f);
	fPicture->SetFill(fPaint);
	fPicture->Translate(centerX, 0.5f * (fTop + fBottom - kBarHeight));
	fPicture->SetVisible(false);
	fGroup->Insert(-1, fPicture, false);

	fBar = RectObject::NewRect(allocator, width, kBarHeight);
	fBar->SetFill(LuaLibDisplay::NewColorPaint(display, kBarColor));
	fBar->Translate(centerX, fBottom - 0.5f * kBarHeight);
	fGroup->Insert(-1, fBar, false);

	// The shutter: a white ring around a white (photo) or red (video) dot;
	// while a video records the dot gives way to a red square.
	float barMiddle = fBottom - 0.5f * kBarHeight;
	fShutterRing[0] = AddShape(new ShapeObject(ShapePath::NewCircle(allocator, kShutterRadius)), kWhite, centerX, barMiddle);
	fShutterRing[1] = AddShape(new ShapeObject(ShapePath::NewCircle(allocator, kShutterRadius - 4.0f)), kBarColor, centerX,
		barMiddle);
	fShutterDot = AddShape(new ShapeObject(ShapePath::NewCircle(allocator, kShutterRadius - 7.0f)),
		isVideo ? kRed : kWhite, centerX, barMiddle);
	float side = 0.8f * kShutterRadius;
	fStopSquare = AddShape(new ShapeObject(ShapePath::NewRoundedRect(allocator, side, side, 3.0f)), kRed, centerX, barMiddle);
	fStopSquare->SetVisible(false);

	fCancel = new TextObject(display, "Cancel", nullptr, "left", kCancelWidth, 0.0f);
	fCancel->SetFillColor(kWhite);
	fCancel->Translate(fLeft + kMargin + 0.5f * kCancelWidth, barMiddle);
	fGroup->Insert(-1, fCancel, false);

	fTime = new TextObject(display, "", nullptr, "center", width, 0.0f);
	fTime->SetFillColor(kWhite);
	fTime->Translate(centerX, fTop + 2.0f * kMargin);
	fTime->SetVisible(false);
	fGroup->Insert(-1, fTime, false);

	display.GetOverlay()->Insert(-1, fGroup, false);
}

LinuxCameraView::~LinuxCameraView()
{
	RemoveOverlayObject(fGroup);
}

ShapeObject*
LinuxCameraView::AddShape(ShapeObject* shape, uint32_t color, float x, float y)
{
	shape->SetFill(LuaLibDisplay::NewColorPaint(fDisplay, color));
	shape->Translate(x, y);
	fGroup->Insert(-1, shape, false);
	return shape;
}

void
LinuxCameraView::SetPicture(const unsigned char* rgba, int width, int height, bool isMirrored)
{
	if (!rgba || width < 1 || height < 1) { return; }
	static_cast<VideoTexture*>(fTexture->GetTexture())->SetFrame((uint32_t)width, (uint32_t)height, rgba);
	fDisplay.Invalidate();
	FollowScreen();
	if (width == fPictureWidth && height == fPictureHeight && isMirrored == fIsMirrored) { return; }
	fPictureWidth = width;
	fPictureHeight = height;
	fIsMirrored = isMirrored;
	Layout();
}

// Every object keeps its place relative to the side of the area it stands
// by: the bars span the width, the shutter and the time keep to the middle,
// Cancel to the left, the bar and its controls to the bottom.
void
LinuxCameraView::FollowScreen()
{
	float left = -fDisplay.GetXOriginOffset();
	float top = -fDisplay.GetYOriginOffset();
	float right = left + fDisplay.ActualContentWidth();
	float bottom = top + fDisplay.ActualContentHeight();
	if (left == fLeft && top == fTop && right == fRight && bottom == fBottom) { return; }

	float dCenterX = 0.5f * (left + right - fLeft - fRight);
	float dCenterY = 0.5f * (top + bottom - fTop - fBottom);
	float dBottom = bottom - fBottom;
	fBackground->SetSelfBounds(right - left, bottom - top);
	fBackground->Translate(dCenterX, dCenterY);
	fPicture->Translate(dCenterX, dCenterY);
	fBar->SetSelfBounds(right - left, kBarHeight);
	fBar->Translate(dCenterX, dBottom);
	for (ShapeObject* shape : { fShutterRing[0], fShutterRing[1], fShutterDot, fStopSquare })
	{
		shape->Translate(dCenterX, dBottom);
	}
	fCancel->Translate(left - fLeft, dBottom);
	fTime->Translate(dCenterX, top - fTop);
	fLeft = left;
	fTop = top;
	fRight = right;
	fBottom = bottom;
	if (fPictureWidth > 0) { Layout(); }
}

// The whole picture, as large as fits above the bar, in its own proportions.
void
LinuxCameraView::Layout()
{
	float areaWidth = fRight - fLeft;
	float areaHeight = fBottom - fTop - kBarHeight;
	float scaleX = areaWidth / fPictureWidth;
	float scaleY = areaHeight / fPictureHeight;
	float scale = scaleX < scaleY ? scaleX : scaleY;
	if (!(scale > 0.0f)) { return; }
	fPicture->SetSelfBounds(fPictureWidth * scale, fPictureHeight * scale);
	fPaint->SetTransformProperty(Transform::kScaleX, fIsMirrored ? -1.0f : 1.0f);
	fPicture->SetVisible(true);
}

void
LinuxCameraView::SetRecording(double seconds)
{
	bool isRecording = seconds >= 0.0;
	fShutterDot->SetVisible(!isRecording);
	fStopSquare->SetVisible(isRecording);
	fTime->SetVisible(isRecording);
	if (!isRecording) { return; }
	std::string text = LinuxVideoControls::FormatTime(seconds);
	if (text == fTimeText) { return; }
	fTimeText = text;
	fTime->SetText(text.c_str());
}

LinuxCameraView::Action
LinuxCameraView::ControlAt(float contentX, float contentY) const
{
	if (contentY < fBottom - kBarHeight) { return kNone; }
	float dx = contentX - 0.5f * (fLeft + fRight);
	float dy = contentY - (fBottom - 0.5f * kBarHeight);
	if (sqrtf(dx * dx + dy * dy) <= kShutterRadius + kMargin) { return kShutter; }
	return contentX <= fLeft + 2.0f * kMargin + kCancelWidth ? kCancel : kNone;
}

LinuxCameraView::Action
LinuxCameraView::Touch(int phase, float x, float y)
{
	FollowScreen();
	fDisplay.ScreenToContent(x, y);
	Action at = ControlAt(x, y);
	if (phase == TouchEvent::kBegan) { fPressed = at; }
	Action pressed = fPressed;
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fPressed = kNone; }
	bool isLifted = phase == TouchEvent::kEnded && at == pressed;
	return isLifted ? pressed : kNone;
}

} // namespace Kav
