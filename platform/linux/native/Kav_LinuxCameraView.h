#ifndef Kav_LinuxCameraView_H
#define Kav_LinuxCameraView_H

#include "Kav_SharedPtr.h"

#include <stdint.h>

#include <string>

namespace Kav
{

class BitmapPaint;
class Display;
class GroupObject;
class RectObject;
class ShapeObject;
class TextObject;
class TextureResource;

// The camera picker of a windowed run, drawn by the engine on the display's
// overlay above the game: the camera's live picture, as large as fits above a
// bar across the bottom that holds "Cancel" at its left and the shutter in
// its middle. A video's shutter is red, a square while it records, and the
// time recorded shows at the top. A camera facing the user shows as a mirror.
// The view follows the screen: a window resized or turned while it shows
// moves and stretches it to the new content area.
class LinuxCameraView
{
	public:
		enum Action
		{
			kNone = 0,
			kShutter,
			kCancel
		};

		// Content units.
		static constexpr float kBarHeight = 80.0f;
		static constexpr float kMargin = 10.0f;
		static constexpr float kShutterRadius = 30.0f;
		static constexpr float kCancelWidth = 70.0f;

	public:
		LinuxCameraView(Display& display, bool isVideo);
		~LinuxCameraView();

		LinuxCameraView(const LinuxCameraView&) = delete;
		LinuxCameraView& operator=(const LinuxCameraView&) = delete;

	public:
		// A new camera picture (RGBA, rows top first).
		void SetPicture(const unsigned char* rgba, int width, int height, bool isMirrored);
		// seconds < 0: not recording.
		void SetRecording(double seconds);

		// A finger at a screen point (pixels), phase a TouchEvent phase: a
		// control acts when a finger lifts on the one it went down on.
		Action Touch(int phase, float x, float y);

	private:
		Action ControlAt(float contentX, float contentY) const;
		ShapeObject* AddShape(ShapeObject* shape, uint32_t color, float x, float y);
		void Layout();
		// Moves the view to the display's content area when that changed.
		void FollowScreen();

	private:
		Display& fDisplay;
		GroupObject* fGroup;
		// The screen in content units.
		float fLeft;
		float fTop;
		float fRight;
		float fBottom;
		SharedPtr<TextureResource> fTexture;
		RectObject* fBackground;
		RectObject* fBar;
		// The shutter's ring and its inside.
		ShapeObject* fShutterRing[2];
		TextObject* fCancel;
		BitmapPaint* fPaint;
		RectObject* fPicture;
		ShapeObject* fShutterDot;
		ShapeObject* fStopSquare;
		TextObject* fTime;
		std::string fTimeText;
		int fPictureWidth;
		int fPictureHeight;
		bool fIsMirrored;
		Action fPressed;
};

} // namespace Kav

#endif
