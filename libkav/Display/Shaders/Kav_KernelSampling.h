#ifndef Kav_KernelSampling_H
#define Kav_KernelSampling_H

namespace Kav
{

// What a fragment kernel's source says about where it reads its textures,
// read from its tokens (comments left out). The answer errs on the safe
// side: a kernel it cannot vouch for is treated as one that reads anywhere.
class KernelSampling
{
	public:
		// True when the kernel reads fill texture 0 only at its own texture
		// coordinate, through texture2D( u_FillSampler0, coordinate ), uses
		// the coordinate for nothing else, and reads neither fill texture 1,
		// the texel size, the raw varyings nor the window position: its
		// output at a point depends on that texture only at that point.
		static bool ReadsOnlyAtTexCoord(const char* fragment);
};

} // namespace Kav

#endif
