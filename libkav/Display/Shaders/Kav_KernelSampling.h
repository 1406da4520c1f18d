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
		// True when a vertex kernel neither reads nor replaces the texture
		// coordinates (a_TexCoord, OrvaneTexCoord, v_TexCoord, v_TexCoordZ)
		// and does not read the texel size: for an object drawn from a shared
		// page those are the page's, not what the kernel was written for.
		static bool LeavesTexCoordsAlone(const char* vertex);
};

} // namespace Kav

#endif
