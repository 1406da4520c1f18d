#ifndef Kav_MDisplayOwner_H
#define Kav_MDisplayOwner_H

#include "Kav_Allocator.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class MEventSink;
class MPlatform;

// What the display and its parts ask of the one who owns them (the runtime):
// the platform, the clock, the Lua state, a few of the owner's settings and
// the bracket around display work outside a frame. The display sits below the
// runtime and reaches it only through this. None of it is asked per object
// while a frame draws.
class MDisplayOwner
{
	public:
		// Makes the renderer, surface and viewport, and answers bitmaps, fonts
		// and files for the textures and text.
		virtual MPlatform& GetPlatform() const = 0;
		virtual Kav_Allocator* GetAllocator() const = 0;
		// Null when no state could be made.
		virtual lua_State* GetL() const = 0;
		// Where the frame events go.
		virtual MEventSink& GetEventSink() = 0;

		// Time since the owner started with suspended time left out, in
		// absolute units and in ms.
		virtual uint64_t GetElapsedTime() const = 0;
		virtual double GetElapsedMS() const = 0;
		// The frames a second the run loop runs at.
		virtual int GetFPS() const = 0;

		// main.lua has been loaded: texture memory is counted from then on.
		virtual bool IsMainLoaded() const = 0;
		// The game keeps its orientation when the window turns.
		virtual bool IgnoresOrientationChanges() const = 0;

		// The platform's bracket around display work outside a frame (resizes,
		// redraws); brackets nest.
		virtual void Begin() const = 0;
		virtual void End() const = 0;

	protected:
		~MDisplayOwner() {}
};

} // namespace Kav

#endif
