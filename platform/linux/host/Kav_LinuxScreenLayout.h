#ifndef Kav_LinuxScreenLayout_H
#define Kav_LinuxScreenLayout_H

#include <string>

namespace Kav
{

class LinuxScreenSurface;
class Runtime;

// How the screen meets the game when it changes: a window resized (or the
// feed's new size), the device turned (the feed's orientation). The content
// is laid out again as at start; an "orientation" event tells of a new
// device orientation and a "resize" event of a new content height.
class LinuxScreenLayout
{
	public:
		// The device's orientation at launch.
		explicit LinuxScreenLayout(int orientation);

	public:
		// Bit (1 << o) for each upright orientation o the game turns to; 0 for
		// all four.
		void SetSupportedOrientations(unsigned int mask);
		// The content keeps its launch orientation (a fixed content orientation).
		void SetFixedOrientation(bool isFixed) { fIsFixed = isFixed; }
		int GetDeviceOrientation() const { return fDeviceOrientation; }

		// Records the content height once the app is loaded: that first check
		// sends nothing.
		void Start(Runtime& runtime);
		// The screen is to be width x height pixels. A window whose shape
		// turns between portrait and landscape turns the content with it,
		// when the game supports that orientation. False with the reason when
		// the screen cannot have the size.
		bool Resize(Runtime& runtime, int width, int height, std::string& error);
		// The device turned to an orientation (1 to 6). The screen and the
		// content turn with it to an upright orientation the game supports.
		void Turn(Runtime& runtime, int orientation);

		bool IsSupported(int orientation) const;

	private:
		// The upright orientation a screen of that shape turns to from the
		// current one; 0 when it keeps it.
		int OrientationForShape(int current, int width, int height) const;
		void TurnScreen(Runtime& runtime, LinuxScreenSurface& surface, int orientation);
		void DispatchOrientation(Runtime& runtime, int previous);
		void CheckContentHeight(Runtime& runtime);

	private:
		unsigned int fSupported;
		bool fIsFixed;
		int fDeviceOrientation;
		// -1 until Start.
		int fLastContentHeight;
};

} // namespace Kav

#endif
