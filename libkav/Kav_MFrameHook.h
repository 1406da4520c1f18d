#ifndef Kav_MFrameHook_H
#define Kav_MFrameHook_H

namespace Kav
{

class Renderer;

// A subsystem's part of the runtime's frame, registered with the runtime so
// that the runtime need not know the subsystem. Every call has a default that
// does nothing.
class MFrameHook
{
	public:
		virtual ~MFrameHook() {}

		// The run loop runs at fps frames a second (told again when it starts).
		virtual void SetFrameRate(int fps) {}
		// Just before enterFrame goes out, at the runtime's time in ms.
		virtual void WillDispatchFrameEvent(double elapsedMS) {}
		// The debug draw modes' layer over the stage.
		virtual void DrawDebugLayer(Renderer& renderer) {}
		// The display is about to be deleted: let go of what refers to it.
		virtual void WillDeleteDisplay() {}
};

} // namespace Kav

#endif
