#ifndef Kav_LinuxCamera_H
#define Kav_LinuxCamera_H

#include "Kav_LinuxV4L2Capture.h"

#include <stdint.h>

#include <vector>

namespace Kav
{

class Runtime;
class TextureFactory;

// Feeds the camera texture (fill = {type = "camera"}) and the camera picker
// while either uses it: from a Video4Linux2 camera when the run may use
// devices and one gives YUYV or MJPEG frames, which it keeps open only while
// it is used. The display default "cameraSource" picks among the cameras
// found (see LinuxCameraDevices); a change of it opens the other camera. The
// picker alone takes the default (back) camera.
// State: the last picture read (fFrame, as the camera sees it, never
// mirrored) with its size and a serial that changes with each new one; it
// is dropped whenever nothing uses the camera, so a later user never gets a
// stale picture.
// With no camera the texture stays blank and the media library reports no
// camera source. A run started with --test-camera has a camera that never
// needs a device: a moving test pattern of colour bars that scroll with the
// engine's clock, so the camera path can be tested reproducibly headless.
class LinuxCamera
{
	public:
		enum
		{
			kWidth = 160,
			kHeight = 120,
			kBars = 8
		};

	public:
		// Once, before the game loads: whether the run has the test pattern
		// for a camera and whether it may open devices (not on virtual time).
		static void Configure(bool hasTestPattern, bool mayUseDevices);
		// Whether there is a camera now: the test pattern or a device that
		// can capture (looked for only when devices may be used).
		static bool IsAvailable();

		// Once per frame, before the runtime's frame. isPickerShown: the
		// camera picker waits, so the camera runs without a camera fill too.
		void Update(Runtime& runtime, bool isPickerShown);

		// The last picture (RGBA, rows top first, not mirrored); null before
		// the first since the camera was last used.
		const unsigned char* GetFrame(int& width, int& height, unsigned& serial) const;
		// The camera faces the user: its picture shows as a mirror.
		bool IsMirrored() const { return fIsMirrored; }

		// The pattern at a time: bar colours from the left, shifted by
		// 40 pixels per second.
		static void DrawPattern(uint64_t nanoseconds, std::vector<unsigned char>& rgba);
		// Left and right swapped: the camera facing the user shows as a mirror.
		static void Mirror(std::vector<unsigned char>& rgba, int width, int height);

	private:
		void UpdatePattern();
		void UpdateDevice(bool wantsFront);
		void Stop();

	private:
		std::vector<unsigned char> fFrame;
		int fFrameWidth = 0;
		int fFrameHeight = 0;
		unsigned fSerial = 0;
		// The mirrored copy the camera fill shows of a camera facing the user.
		std::vector<unsigned char> fMirroredFrame;
		// The clock at the first frame: the pattern starts unshifted.
		uint64_t fStart = 0;
		bool fHasStarted = false;
		LinuxV4L2Capture fCapture;
		bool fHasTriedDevice = false;
		// The camera source the open device was chosen for, and whether that
		// camera faces the user.
		bool fWantsFront = false;
		bool fIsMirrored = false;
};

} // namespace Kav

#endif
