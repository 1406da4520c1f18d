/*
 * Builds a black rectangle the size of the screen with the launch image over it, as one group on
 * the display's overlay. Show works in two units: it chooses the image's scale in screen pixels,
 * then converts the result to content units for the engine's objects. The returned object holds on
 * to that group, and deleting it takes the splash off the overlay.
 */
#include "Kav_LinuxSplashScreen.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_PathKind.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_RectObject.h"
#include "Kav_StageObject.h"
#include "Kav_TextureFactory.h"

#include <algorithm>
#include <math.h>

namespace Kav
{

namespace
{

const uint32_t kOpaqueBlack = 0xff000000;

} // namespace

LinuxSplashScreen*
LinuxSplashScreen::Show(Display& display, const std::string& path)
{
	if (!PathKind::IsRegularFile(path.c_str())) { return nullptr; }
	BitmapPaint* paint = BitmapPaint::NewBitmap(display, path.c_str(),
		TextureFactory::kLiteralPath, TextureFactory::kFullResolutionFlag);
	const PlatformBitmap* bitmap = paint ? paint->GetBitmap() : nullptr;
	float imageWidth = bitmap ? (float)bitmap->UprightWidth() : 0.0f;
	float imageHeight = bitmap ? (float)bitmap->UprightHeight() : 0.0f;
	if (imageWidth <= 0.0f || imageHeight <= 0.0f)
	{
		// No object has taken the paint yet, so it is freed here; delete does nothing when it is
		// null.
		delete paint;
		return nullptr;
	}

	// The whole screen in content units (the content and its margins on both
	// sides, in the content's orientation), and its size in pixels.
	float left = -display.GetXOriginOffset();
	float top = -display.GetYOriginOffset();
	float width = display.ContentWidth() - 2.0f * left;
	float height = display.ContentHeight() - 2.0f * top;
	float sx = 1.0f;
	float sy = 1.0f;
	display.CalculateContentToScreenScale(sx, sy);
	// sx and sy are content units per pixel: a width of 320 units with sx 0.5 is 640 pixels.
	float screenWidth = width / sx;
	float screenHeight = height / sy;

	GroupObject* group = new GroupObject(display.GetAllocator(), nullptr);
	RectObject* black = RectObject::NewRect(display.GetAllocator(), width, height);
	black->SetFill(LuaLibDisplay::NewColorPaint(display, kOpaqueBlack));
	black->Translate(left + 0.5f * width, top + 0.5f * height);
	// The black goes in before the image, which is drawn over it.
	group->Insert(-1, black, false);

	bool fitsInside = imageWidth < screenWidth && imageHeight < screenHeight;
	float boxWidth = fitsInside ? imageWidth : screenWidth;
	float boxHeight = fitsInside ? imageHeight : screenHeight;
	// A 1000 x 500 image on an 800 x 600 screen gets min(0.8, 1.2) = 0.8, so 800 x 400 pixels; one
	// that fits inside gets 1.
	float scale = std::min(boxWidth / imageWidth, boxHeight / imageHeight);
	RectObject* image = RectObject::NewRect(display.GetAllocator(), imageWidth * scale * sx, imageHeight * scale * sy);
	image->SetFill(paint);
	image->Translate(left + 0.5f * width, top + 0.5f * height);
	group->Insert(-1, image, false);

	display.GetOverlay()->Insert(-1, group, false);
	return new LinuxSplashScreen(group, image);
}

LinuxSplashScreen::LinuxSplashScreen(GroupObject* group, RectObject* image) :
	fGroup(group),
	fImage(image)
{
}

LinuxSplashScreen::~LinuxSplashScreen()
{
	RemoveOverlayObject(fGroup);
}

void
LinuxSplashScreen::SetImageAlpha(float alpha)
{
	float clamped = std::max(0.0f, std::min(1.0f, alpha));
	// The clamp keeps the product within a byte's range; 0.2 gives 51.
	fImage->SetAlpha((uint8_t)lrintf(clamped * 255.0f));
}

} // namespace Kav
