#ifndef Kav_MFrameHookHost_H
#define Kav_MFrameHookHost_H

namespace Kav
{

class MFrameHook;

// Where a subsystem made after the start (the physics world, on first use)
// joins the frame. The runtime implements it and hands it down as the Lua
// context's owner (MLuaContextOwner::GetFrameHookHost), so that the libraries
// below the runtime need not include the runtime.
class MFrameHookHost
{
	public:
		// Takes ownership: the hook runs with every frame until the host goes.
		virtual void AddFrameHook(MFrameHook* hook) = 0;
		// The frames a second config.lua chose, known before main.lua runs
		// (a hook is told it only once the run loop begins).
		virtual int GetFrameRate() const = 0;

	protected:
		~MFrameHookHost() {}
};

} // namespace Kav

#endif
