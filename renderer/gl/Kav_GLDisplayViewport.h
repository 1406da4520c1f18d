#ifndef Kav_GLDisplayViewport_H
#define Kav_GLDisplayViewport_H

#include "Kav_Allocator.h"
#include "Kav_DisplayViewport.h"

namespace Kav
{

class PlatformBitmap;

// The viewport the display uses: adds the surface's pixel size, the screen's
// size in content units (rendered content size), the alignment offsets, the
// output's alpha, and reads the frame buffer back.
class GLDisplayViewport : public DisplayViewport
{
	public:
		GLDisplayViewport(Kav_Allocator* allocator);
		virtual ~GLDisplayViewport();

	public:
		virtual void Initialize(const PlatformSurface& surface, int orientation) override;
		virtual void Start() override;

		virtual int RenderedContentWidth() const override { return fRenderedContentWidth; }
		virtual int RenderedContentHeight() const override { return fRenderedContentHeight; }
		virtual float ClampedContentWidth() const override;
		virtual float ClampedContentHeight() const override;
		virtual float ActualContentWidth() const override;
		virtual float ActualContentHeight() const override;

		virtual void UpdateOffsets(int renderedWidth, int renderedHeight) override;
		virtual void SetOrientation(int orientation) override;

		virtual uint32_t GetClearColor() const override;
		virtual uint8_t GetAlpha() const override { return fAlpha; }
		virtual uint8_t SetAlpha(uint8_t alpha, bool multiply) override;

		virtual void ContentToPixels(int& x, int& y, int& w, int& h) const override;
		virtual int GetRotation() const override { return fRotation; }

		// Reads w x h RGBA pixels at (x, y) of the bound frame buffer into the
		// bitmap, rows bottom-up as GL gives them. A bitmap that is not four
		// bytes per pixel or is smaller than the area is left alone.
		virtual void CaptureFrameBuffer(PlatformBitmap& bitmap, int x, int y, int w, int h) override;

	public:
		int GetSurfaceWidth() const { return fSurfaceWidth; }
		int GetSurfaceHeight() const { return fSurfaceHeight; }
		float GetXOffset() const { return fXOffset; }
		float GetYOffset() const { return fYOffset; }

	private:
		static float AlignmentOffset(int alignment, int contentSize, int renderedSize);

	private:
		int fRotation;
		uint8_t fAlpha;
		int fSurfaceWidth;
		int fSurfaceHeight;
		int fRenderedContentWidth;
		int fRenderedContentHeight;
		float fXOffset;
		float fYOffset;
		float fClearColor[4];
		Kav_Allocator* fAllocator;
};

} // namespace Kav

#endif
