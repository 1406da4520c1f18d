#ifndef Kav_MRenderHook_H
#define Kav_MRenderHook_H

namespace Kav
{

// What a surface replays before it presents a frame: the renderer's swapped
// frame. The renderer implements it and the display hands it down, so that a
// surface, and the platform behind it, never names the renderer.
class MRenderHook
{
	public:
		virtual ~MRenderHook() {}

		// Replays the frame into the current drawing target.
		virtual void Render() = 0;
};

} // namespace Kav

#endif
