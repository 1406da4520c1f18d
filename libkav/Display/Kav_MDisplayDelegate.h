#ifndef Kav_MDisplayDelegate_H
#define Kav_MDisplayDelegate_H

namespace Kav
{

class Display;
class Renderer;

// Told once per update step, before enterFrame (the runtime steps physics
// there), and asked to draw the debug layer over the stage in the debug draw
// modes.
class MDisplayDelegate
{
	public:
		virtual void WillDispatchFrameEvent(const Display& display) = 0;
		virtual void DrawDebugLayer(Renderer& renderer) = 0;

	protected:
		~MDisplayDelegate() {}
};

} // namespace Kav

#endif
