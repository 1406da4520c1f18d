#ifndef Kav_LinuxCamera_H
#define Kav_LinuxCamera_H

#include "Kav_LinuxV4L2Capture.h"

#include <stdint.h>

#include <vector>

namespace Kav
{

class Runtime;

// Feeds the camera texture (fill = {type = "camera"}) while something uses
// it: from the first Video4Linux2 camera (/dev/video0) when the run may use
// devices and one gives YUYV frames, which it keeps open only while the
// texture is used. Otherwise (always on virtual time, so headless runs are
// reproducible) it stands in with a moving test pattern: colour bars that
// scroll with the engine's clock, so the camera path is exercised everywhere.
class LinuxCamera
{
	public:
		enum { kWidth = 160, kHeight = 120, kBars = 8 };

	public:
		// Once per frame, before the runtime's frame.
		void Update(Runtime& runtime, bool mayUseDevice);

		// The pattern at a time: bar colours from the left, shifted by
		// 40 pixels per second.
		static void DrawPattern(uint64_t nanoseconds, std::vector<unsigned char>& rgba);

	private:
		std::vector<unsigned char> fFrame;
		// The clock at the first frame: the pattern starts unshifted.
		uint64_t fStart = 0;
		bool fHasStarted = false;
		LinuxV4L2Capture fCapture;
		bool fHasTriedDevice = false;
};

} // namespace Kav

#endif
