#include "Kav_LinuxAudioSessionManager.h"

#include "Kav_MixerPlayer.h"
#include "Kav_OpenALMixerBackend.h"

namespace Kav
{

namespace
{

OpenALMixerBackend sOpenAL;

} // namespace

LinuxAudioSessionManager::LinuxAudioSessionManager(bool isWindowed)
{
	MixerPlayer::SetBackend(&sOpenAL);
	MixerPlayer::SetOutput(isWindowed ? Mixer::kDeviceOutput : Mixer::kLoopbackOutput);
	PlatformAudioSessionManager::SetSharedInstance(this);
}

LinuxAudioSessionManager::~LinuxAudioSessionManager()
{
	if (PlatformAudioSessionManager::SharedInstance() == this)
	{
		PlatformAudioSessionManager::SetSharedInstance(nullptr);
	}
	MixerPlayer::SetOutput(Mixer::kDeviceOutput);
	MixerPlayer::SetBackend(nullptr);
}

} // namespace Kav
