#ifndef Kav_LinuxCamera_H
#define Kav_LinuxCamera_H

#include "Kav_LinuxV4L2Capture.h"

#include <stdint.h>

#include <vector>

namespace Kav
{

class Runtime;
class TextureFactory;

// Feeds the camera texture (fill = {type = "camera"}) while something uses
// it: from a Video4Linux2 camera when the run may use devices and one gives
// YUYV or MJPEG frames, which it keeps open only while the texture is used.
// The display default "cameraSource" picks among the cameras found (see
// LinuxCameraDevices); a change of it opens the other camera.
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

		// Once per frame, before the runtime's frame.
		void Update(Runtime& runtime);

		// The pattern at a time: bar colours from the left, shifted by
		// 40 pixels per second.
		static void DrawPattern(uint64_t nanoseconds, std::vector<unsigned char>& rgba);
		// Left and right swapped: the camera facing the user shows as a mirror.
		static void Mirror(std::vector<unsigned char>& rgba, int width, int height);

	private:
		void UpdatePattern(TextureFactory& factory);

	private:
		std::vector<unsigned char> fFrame;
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
