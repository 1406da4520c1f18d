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

		// The upright orientation a game starts in on a screen of width x
		// height pixels: one of the screen's shape it supports (as a window
		// turned to that shape later would), else the first it lists
		// (firstListed; 0 when it lists none). A square screen counts as
		// portrait. supported is as for SetSupportedOrientations.
		static int LaunchOrientation(unsigned int supported, int firstListed, int width, int height);
		// A screen of width x height pixels stands in the shape of the launch
		// orientation: the sides swap when a device held the other way has
		// turned to it. A square screen stays.
		static void TurnToLaunchOrientation(int orientation, int& width, int& height);

	private:
		// The upright orientation a screen of that shape turns to from the
		// current one; 0 when it keeps it.
		int OrientationForShape(int current, int width, int height) const;
		// The first supported upright orientation of that shape, right before
		// left and portrait before upside down (the side the device turned to
		// is unknown); 0 when none is.
		static int FirstOfShape(unsigned int supported, bool isLandscape);
		// 0 (none listed) is all four.
		static unsigned int Normalized(unsigned int supported);
		void TurnScreen(Runtime& runtime, LinuxScreenSurface& surface, int orientation);
		// The display lays the content out again and the platform's views
		// over the screen follow.
		void Relayout(Runtime& runtime);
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
