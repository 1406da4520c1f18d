/*
 * Drives one mixer sound: Load replaces it, Play starts it or, if it already counts as playing,
 * resumes it, and its end comes back through the static OnFinished.
 */
#include "Kav_LinuxAudioPlayer.h"

namespace Kav
{

LinuxAudioPlayer::LinuxAudioPlayer(const LuaStateHandle& handle) :
	Super(handle),
	fSound(OnFinished, this)
{
}

LinuxAudioPlayer::~LinuxAudioPlayer()
{
	fSound.Unload();
}

bool
LinuxAudioPlayer::Load(const char* filePath)
{
	// A new file stops the old one without a completion.
	fSound.Unload();
	return fSound.Load(filePath, false);
}

void
LinuxAudioPlayer::Play()
{
	if (!fSound.IsLoaded()) { return; }
	if (!fSound.IsPlaying())
	{
		fSound.SetVolume(fVolume);
		fSound.Play(fLoop ? -1 : 0);
		return;
	}
	Resume();
}

void
LinuxAudioPlayer::Stop()
{
	fSound.Stop();
}

void
LinuxAudioPlayer::Pause()
{
	fSound.Pause();
}

void
LinuxAudioPlayer::Resume()
{
	fSound.Resume();
}

void
LinuxAudioPlayer::SetVolume(float volume)
{
	fVolume = volume;
	// Applied at once and also kept in fVolume, from which Play sets the volume again before each
	// start.
	fSound.SetVolume(volume);
}

void
LinuxAudioPlayer::OnFinished(void* user)
{
	static_cast<LinuxAudioPlayer*>(user)->NotificationCallback();
}

} // namespace Kav
