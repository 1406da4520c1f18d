#ifndef Kav_PlatformSurface_H
#define Kav_PlatformSurface_H

namespace Kav
{

class MRenderHook;

// What the renderer draws into: the display and its viewport learn the
// drawable's size from it, make it current and present it. Sizes are in
// pixels unless named otherwise; a surface that only knows its pixel size
// reports it for the scaled, native and device sizes too.
class PlatformSurface
{
	public:
		PlatformSurface() {}
		virtual ~PlatformSurface();

		PlatformSurface(const PlatformSurface&) = delete;
		PlatformSurface& operator=(const PlatformSurface&) = delete;

	public:
		// Makes this surface the drawing target. GL may be used after it,
		// until the next RenderFrame.
		virtual void SetCurrent() = 0;
		// Presents what was drawn.
		virtual void Flush() = 0;
		// Replays the renderer's swapped frame and presents it, current
		// first. A surface may do this on a thread of its own while the
		// caller goes on with the next frame; its SetCurrent and
		// WaitForReplay then wait for the frame first.
		virtual void RenderFrame(MRenderHook& frame);
		// Returns once no frame handed to RenderFrame is being replayed: the
		// renderer may then be swapped without making the surface current.
		virtual void WaitForReplay() {}

		virtual int Width() const = 0;
		virtual int Height() const = 0;

		// In points.
		virtual int ScaledWidth() const;
		virtual int ScaledHeight() const;
		virtual int DeviceWidth() const;
		virtual int DeviceHeight() const;
		// A Kav::DeviceOrientation code.
		virtual int GetOrientation() const;
		// In the device's natural orientation.
		virtual int NativeWidth() const;
		virtual int NativeHeight() const;
};

} // namespace Kav

#endif
