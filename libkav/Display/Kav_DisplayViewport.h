#ifndef Kav_DisplayViewport_H
#define Kav_DisplayViewport_H

#include "Kav_Rect.h"

#include <stdint.h>

namespace Kav
{

class PlatformBitmap;
class PlatformSurface;

// Maps the game's fixed content size onto the screen: the content size, the
// scale mode, the scale factors (content units per screen pixel), the
// alignment of the content inside the screen, the orientations and the
// screen's origin and bounds in content coordinates. Configuration is
// written for portrait; a landscape start swaps sizes, scales and alignments.
class DisplayViewport
{
	public:
		typedef enum _ScaleMode
		{
			kScaleNone = 0,
			kScaleZoomEven,
			kScaleZoomStretch,
			kScaleLetterbox,
			kScaleAdaptive,

			kNumScaleModes
		} ScaleMode;

		// Alignment: -1 left or top, 0 centre, 1 right or bottom.
		typedef enum _Alignment
		{
			kAlignMin = -1,
			kAlignCenter = 0,
			kAlignMax = 1
		} Alignment;

	public:
		DisplayViewport();
		virtual ~DisplayViewport();

		DisplayViewport(const DisplayViewport&) = delete;
		DisplayViewport& operator=(const DisplayViewport&) = delete;

	public:
		virtual void Initialize(const PlatformSurface& surface, int orientation);
		// Initialize again without the landscape swaps: the stored
		// configuration is already in the current orientation.
		virtual void Reinitialize(const PlatformSurface& surface, int orientation);
		virtual void Start();

		// Size-change notices of the surface and the window; nothing to do
		// beyond what UpdateContentScale recomputes.
		virtual void SizeChanged(int pixelWidth, int pixelHeight);
		virtual void WindowSizeChanged(int orientation, bool flag);

		virtual int RenderedContentWidth() const;
		virtual int RenderedContentHeight() const;
		virtual float ClampedContentWidth() const;
		virtual float ClampedContentHeight() const;
		virtual float ActualContentWidth() const;
		virtual float ActualContentHeight() const;

		virtual void UpdateOffsets(int renderedWidth, int renderedHeight);
		virtual void SetOrientation(int orientation);
		virtual int GetRelativeOrientation() const;

		// Packed RGBA, red in the lowest byte.
		virtual uint32_t GetClearColor() const;
		virtual uint8_t GetAlpha() const;
		// Returns the alpha before the call.
		virtual uint8_t SetAlpha(uint8_t alpha, bool multiply);

		// Content coordinates to surface pixels, for frame-buffer reads.
		virtual void ContentToPixels(int& x, int& y, int& w, int& h) const;
		// Degrees of extra rotation of the whole output.
		virtual int GetRotation() const;
		// Reads w x h RGBA pixels at (x, y) of the bound frame buffer into the
		// bitmap; a backend that cannot read leaves the bitmap alone.
		virtual void CaptureFrameBuffer(PlatformBitmap& bitmap, int x, int y, int w, int h) {}

	public:
		// -1 takes the surface's size at Initialize.
		void SetContentSize(int width, int height);
		void SetAlignment(int xAlign, int yAlign);
		// Stores the mode and recomputes the scale factors for a screen of that
		// size in pixels.
		void SetScaleMode(int mode, float screenWidth, float screenHeight);
		void UpdateContentScale(float screenWidth, float screenHeight);

		// The screen's size in pixels as the content sees it.
		int GetScreenWidth() const;
		int GetScreenHeight() const;

		// Content coordinates to screen pixels; results are rounded.
		void ContentToScreen(int& x, int& y) const;
		void ContentToScreen(int& x, int& y, int& w, int& h) const;

		bool IsInitialized() const { return (fFlags & kInitialized) != 0; }
		int GetContentWidth() const { return fContentWidth; }
		int GetContentHeight() const { return fContentHeight; }
		int GetScaleMode() const { return fScaleMode; }
		float GetScaleX() const { return fScaleX; }
		float GetScaleY() const { return fScaleY; }
		int GetXAlign() const { return fXAlign; }
		int GetYAlign() const { return fYAlign; }
		float GetXOrigin() const { return fXOrigin; }
		float GetYOrigin() const { return fYOrigin; }
		int GetWindowWidth() const { return fWindowWidth; }
		int GetWindowHeight() const { return fWindowHeight; }
		int GetLaunchOrientation() const { return fLaunchOrientation; }
		int GetContentOrientation() const { return fContentOrientation; }
		int GetSurfaceOrientation() const { return fSurfaceOrientation; }
		const Rect& GetScreenContentBounds() const { return fScreenContentBounds; }

		// The surface changed size or turned: initialised again in the
		// content's orientation, as at start, keeping the launch orientation.
		void Relayout(const PlatformSurface& surface);

		static bool IsLandscape(int orientation);
		// True when exactly one of the two orientations is landscape.
		static bool IsQuarterTurn(int from, int to);

	protected:
		enum
		{
			kInitialized = 0x01,
			// Set while re-initialising or rotating: sizes are already in the
			// current orientation.
			kSuppressLandscapeSwap = 0x10
		};

		bool IsFlagSet(uint8_t flag) const { return (fFlags & flag) != 0; }
		void SetFlag(uint8_t flag, bool on);
		void SwapScale();
		void SwapContentSize();
		void SetOrigin(float x, float y);
		void SetScreenContentBounds(const Rect& bounds) { fScreenContentBounds = bounds; }

	private:
		uint8_t fFlags;
		int8_t fXAlign;
		int8_t fYAlign;
		uint8_t fLaunchOrientation;
		uint8_t fContentOrientation;
		uint8_t fSurfaceOrientation;
		uint8_t fScaleMode;
		float fScaleX;
		float fScaleY;
		int fWindowWidth;
		int fWindowHeight;
		int fContentWidth;
		int fContentHeight;
		float fXOrigin;
		float fYOrigin;
		Rect fScreenContentBounds;
};

} // namespace Kav

#endif
