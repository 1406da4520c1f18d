/*
 * Gives a drawing surface its default behaviour: one synchronous frame replay, and size queries
 * that fall back on Width and Height unless overridden.
 */
#include "Kav_PlatformSurface.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_MRenderHook.h"

namespace Kav
{

PlatformSurface::~PlatformSurface()
{
}

void
PlatformSurface::RenderFrame(MRenderHook& frame)
{
	// Drawing goes to whichever surface is current, so this must precede the replay.
	SetCurrent();
	frame.Render();
	Flush();
}

int
PlatformSurface::ScaledWidth() const
{
	return Width();
}

int
PlatformSurface::ScaledHeight() const
{
	return Height();
}

int
PlatformSurface::DeviceWidth() const
{
	return NativeWidth();
}

int
PlatformSurface::DeviceHeight() const
{
	return NativeHeight();
}

int
PlatformSurface::GetOrientation() const
{
	return DeviceOrientation::kUpright;
}

int
PlatformSurface::NativeWidth() const
{
	return Width();
}

int
PlatformSurface::NativeHeight() const
{
	return Height();
}

} // namespace Kav
