#ifndef Kav_MFrameHook_H
#define Kav_MFrameHook_H

struct lua_State;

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
		// A frame starts: before the scheduler's pass.
		virtual void WillRunFrame() {}
		// Just before enterFrame goes out, at the runtime's time in ms.
		virtual void WillDispatchFrameEvent(double elapsedMS) {}
		// The debug draw modes' layer over the stage.
		virtual void DrawDebugLayer(Renderer& renderer) {}
		// The display is about to be deleted: let go of what refers to it.
		virtual void WillDeleteDisplay() {}

		// The runtime suspends; keepAudio when the game asked for audio to
		// play on in the background.
		virtual void Suspend(bool keepAudio) {}
		virtual void Resume() {}
		// The runtime is ending, its Lua state still open.
		virtual void WillEnd(lua_State* L) {}
};

} // namespace Kav

#endif
