#ifndef Kav_LinuxAudioSessionManager_H
#define Kav_LinuxAudioSessionManager_H

#include "Kav_PlatformAudioSessionManager.h"

namespace Kav
{

// Linux has no audio session: the base answers hold (always active, nothing
// in the background, properties read as 0 or false, writes ignored). What
// the platform does decide is where the mixer's sound goes: through OpenAL, a
// window on the default device; headless runs render a loopback output in
// step with the runtime's clock, silent and reproducible. Registered as the
// engine's session while it lives.
class LinuxAudioSessionManager : public PlatformAudioSessionManager
{
	public:
		LinuxAudioSessionManager(bool isWindowed);
		virtual ~LinuxAudioSessionManager();

		LinuxAudioSessionManager(const LinuxAudioSessionManager&) = delete;
		LinuxAudioSessionManager& operator=(const LinuxAudioSessionManager&) = delete;
};

} // namespace Kav

#endif
