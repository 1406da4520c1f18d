#ifndef Kav_LinuxCamera_H
#define Kav_LinuxCamera_H

#include <stdint.h>

#include <vector>

namespace Kav
{

class Runtime;

// Feeds the camera texture (fill = {type = "camera"}) while something uses
// it. Without a camera driver this stands in with a moving test pattern:
// colour bars that scroll with the engine's clock, so the camera path is
// exercised everywhere.
class LinuxCamera
{
	public:
		enum { kWidth = 160, kHeight = 120, kBars = 8 };

	public:
		// Once per frame, before the runtime's frame.
		void Update(Runtime& runtime);

		// The pattern at a time: bar colours from the left, shifted by
		// 40 pixels per second.
		static void DrawPattern(uint64_t nanoseconds, std::vector<unsigned char>& rgba);

	private:
		std::vector<unsigned char> fFrame;
		// The clock at the first frame: the pattern starts unshifted.
		uint64_t fStart = 0;
		bool fHasStarted = false;
};

} // namespace Kav

#endif
