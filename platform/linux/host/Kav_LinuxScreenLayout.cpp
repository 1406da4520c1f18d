/*
 * Keeps the screen's pixel size, the content's orientation and the device's orientation in step.
 * Resize starts from a new size and may pick an orientation for it; Turn starts from a new
 * orientation and may swap the sides for it. Both then keep one order: surface, display
 * orientation, layout, orientation event, content height check. The device's orientation and the
 * surface's are separate states, and they differ while the device is held in a way the game does
 * not support.
 */
#include "Kav_LinuxScreenLayout.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_Display.h"
#include "Kav_DisplayViewport.h"
#include "Kav_Event.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxScreenSurface.h"
#include "Kav_Runtime.h"

#include <utility>

namespace Kav
{

namespace
{

const unsigned int kAllUpright = (1u << DeviceOrientation::kUpright) | (1u << DeviceOrientation::kSidewaysRight)
	| (1u << DeviceOrientation::kUpsideDown) | (1u << DeviceOrientation::kSidewaysLeft);

// Null when the platform has no screen. The cast is unchecked, so the runtime must be one that
// runs on LinuxPlatform.
LinuxScreenSurface*
ScreenOf(Runtime& runtime)
{
	return static_cast<const LinuxPlatform&>(runtime.GetPlatform()).GetScreenSurface();
}

} // namespace

LinuxScreenLayout::LinuxScreenLayout(int orientation) :
	fSupported(kAllUpright),
	fIsFixed(false),
	fDeviceOrientation(orientation),
	fLastContentHeight(-1)
{
}

unsigned int
LinuxScreenLayout::Normalized(unsigned int supported)
{
	// Bits outside the four upright orientations are dropped first, so a mask holding only such
	// bits also becomes all four.
	supported &= kAllUpright;
	return supported ? supported : kAllUpright;
}

void
LinuxScreenLayout::SetSupportedOrientations(unsigned int mask)
{
	fSupported = Normalized(mask);
}

bool
LinuxScreenLayout::IsSupported(int orientation) const
{
	return DeviceOrientation::IsUpright(orientation) && (fSupported & (1u << orientation)) != 0;
}

int
LinuxScreenLayout::FirstOfShape(unsigned int supported, bool isLandscape)
{
	const int kLandscapes[] = { DeviceOrientation::kSidewaysRight, DeviceOrientation::kSidewaysLeft };
	const int kPortraits[] = { DeviceOrientation::kUpright, DeviceOrientation::kUpsideDown };
	for (int candidate : isLandscape ? kLandscapes : kPortraits)
	{
		if (supported & (1u << candidate)) { return candidate; }
	}
	return 0;
}

int
LinuxScreenLayout::LaunchOrientation(unsigned int supported, int firstListed, int width, int height)
{
	int shaped = FirstOfShape(Normalized(supported), width > height);
	// A portrait-only game on a 1280 x 720 screen finds no landscape here and gets firstListed;
	// TurnToLaunchOrientation can then swap the sides to 720 x 1280.
	if (shaped) { return shaped; }
	return DeviceOrientation::IsUpright(firstListed) ? firstListed : (int)DeviceOrientation::kUpright;
}

void
LinuxScreenLayout::Start(Runtime& runtime)
{
	CheckContentHeight(runtime);
}

int
LinuxScreenLayout::OrientationForShape(int current, int width, int height) const
{
	if (fIsFixed || width == height) { return 0; }

	bool isLandscape = width > height;
	if (DisplayViewport::IsLandscape(current) == isLandscape) { return 0; }
	return FirstOfShape(fSupported, isLandscape);
}

void
LinuxScreenLayout::TurnToLaunchOrientation(int orientation, int& width, int& height)
{
	if (width != height && DisplayViewport::IsLandscape(orientation) != (width > height)) { std::swap(width, height); }
}

bool
LinuxScreenLayout::Resize(Runtime& runtime, int width, int height, std::string& error)
{
	LinuxScreenSurface* surface = ScreenOf(runtime);
	if (!surface)
	{
		error = "there is no screen";
		return false;
	}
	// The surface goes first: when it refuses the size, no orientation has changed and no event is
	// sent.
	if (!surface->Resize(width, height, error)) { return false; }

	int previous = fDeviceOrientation;
	int turned = OrientationForShape(surface->GetOrientation(), width, height);
	if (turned)
	{
		fDeviceOrientation = turned;
		TurnScreen(runtime, *surface, turned);
	}
	// The layout comes after the turn so that it works with the new orientation, and before the
	// events so that their listeners find the new layout.
	Relayout(runtime);
	if (turned) { DispatchOrientation(runtime, previous); }
	CheckContentHeight(runtime);
	return true;
}

void
LinuxScreenLayout::Turn(Runtime& runtime, int orientation)
{
	if (orientation == fDeviceOrientation) { return; }

	int previous = fDeviceOrientation;
	fDeviceOrientation = orientation;
	LinuxScreenSurface* surface = ScreenOf(runtime);
	// An orientation that is unsupported or not upright leaves the screen alone, but the event
	// below still reports it.
	bool turnsScreen = surface && !fIsFixed && IsSupported(orientation) && orientation != surface->GetOrientation();
	if (turnsScreen)
	{
		// A quarter turn swaps the screen's sides.
		std::string error;
		if (DisplayViewport::IsQuarterTurn(surface->GetOrientation(), orientation)
			&& !surface->Resize(surface->Height(), surface->Width(), error))
		{
			// fDeviceOrientation keeps the new value, so the event is still sent although the
			// content stays as it was.
			turnsScreen = false;
		}
	}
	if (turnsScreen)
	{
		TurnScreen(runtime, *surface, orientation);
		Relayout(runtime);
	}
	DispatchOrientation(runtime, previous);
	CheckContentHeight(runtime);
}

void
LinuxScreenLayout::TurnScreen(Runtime& runtime, LinuxScreenSurface& surface, int orientation)
{
	surface.SetOrientation(orientation);
	runtime.GetDisplay().WindowDidRotate(orientation);
}

void
LinuxScreenLayout::Relayout(Runtime& runtime)
{
	runtime.GetDisplay().Relayout();
	static_cast<const LinuxPlatform&>(runtime.GetPlatform()).DidRelayoutScreen();
}

void
LinuxScreenLayout::DispatchOrientation(Runtime& runtime, int previous)
{
	if (previous == DeviceOrientation::kUnknown || previous == fDeviceOrientation) { return; }
	OrientationEvent event(fDeviceOrientation, previous);
	runtime.DispatchEvent(event);
}

void
LinuxScreenLayout::CheckContentHeight(Runtime& runtime)
{
	int height = runtime.GetDisplay().ContentHeight();
	// A negative value marks the first check, which only records. With 480 recorded, a height of
	// 480 sends nothing and 568 sends one event.
	if (fLastContentHeight >= 0 && height != fLastContentHeight)
	{
		ResizeEvent event;
		runtime.DispatchEvent(event);
	}
	fLastContentHeight = height;
}

} // namespace Kav
