#include "Kav_LinuxAudioSessionManager.h"

#include "Kav_PlatformOpenALPlayer.h"

namespace Kav
{

LinuxAudioSessionManager::LinuxAudioSessionManager(bool isWindowed)
{
	PlatformOpenALPlayer::SetOutput(isWindowed ? Mixer::kDeviceOutput : Mixer::kLoopbackOutput);
	PlatformAudioSessionManager::SetSharedInstance(this);
}

LinuxAudioSessionManager::~LinuxAudioSessionManager()
{
	if (PlatformAudioSessionManager::SharedInstance() == this)
	{
		PlatformAudioSessionManager::SetSharedInstance(nullptr);
	}
	PlatformOpenALPlayer::SetOutput(Mixer::kDeviceOutput);
}

} // namespace Kav
