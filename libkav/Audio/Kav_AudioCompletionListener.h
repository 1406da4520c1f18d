#ifndef Kav_AudioCompletionListener_H
#define Kav_AudioCompletionListener_H

#include "Kav_PlatformNotifier.h"

namespace Kav
{

// The onComplete function of one play call, called once. One is made for
// every play, with or without a function, and lives in the player's slot of
// its channel until the play ends.
class AudioCompletionListener : public PlatformNotifier
{
	public:
		AudioCompletionListener(const LuaStateHandle& handle) :
			PlatformNotifier(handle, false) {}
};

} // namespace Kav

#endif
