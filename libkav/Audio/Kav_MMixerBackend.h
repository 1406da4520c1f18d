#ifndef Kav_MMixerBackend_H
#define Kav_MMixerBackend_H

#include "Kav_MMixerOutput.h"

#include <memory>

struct lua_State;

namespace Kav
{

// An audio library the mixer plays through: it makes the mixer's outputs
// and may bring a Lua library of its own. Whoever builds the mixer (the
// platform) registers one with MixerPlayer::SetBackend, so that the audio
// front-end never names it.
class MMixerBackend
{
	public:
		virtual ~MMixerBackend() {}

		// A new output of the kind; the mixer takes it and opens it.
		virtual std::unique_ptr<MMixerOutput> NewOutput(MMixerOutput::Output kind) = 0;
		// Opens the backend's own Lua library beside "audio", if it has one;
		// the stack is left as it was.
		virtual void OpenLibrary(lua_State* L) = 0;
};

} // namespace Kav

#endif
