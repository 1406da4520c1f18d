/*
 * Plays one loaded sample on a channel of the shared mixer and tells its owner when the sample
 * runs out by itself. Play needs a successful Load first, which also registers the object with the
 * mixer and the main run loop; Unload undoes both. The mixer's finish notice only raises a flag,
 * which Pump later turns into the owner's callback. fChannel holds the channel in use, or -1 for
 * none.
 */
#include "Kav_LinuxMixerSound.h"

#include "Kav_MixerPlayer.h"

namespace Kav
{

namespace
{

enum
{
	kStreamBuffers = 4,
	kStartupBuffers = 2,
	kBuffersPerUpdate = 1
};

Mixer*
SharedMixer()
{
	MixerPlayer* player = MixerPlayer::SharedInstance();
	if (!player || !player->InitializeMixer()) { return nullptr; }
	return &player->GetMixer();
}

} // namespace

LinuxMixerSound::LinuxMixerSound(FinishedCallback callback, void* user) :
	fCallback(callback),
	fUser(user),
	fData(nullptr),
	fChannel(-1),
	fHasFinished(false),
	fIsPaused(false),
	fIsObserving(false),
	fVolume(1.0f)
{
}

LinuxMixerSound::~LinuxMixerSound()
{
	Unload();
}

bool
LinuxMixerSound::Load(const char* path, bool predecoded)
{
	Unload();
	Mixer* mixer = SharedMixer();
	if (!mixer || !path) { return false; }
	fData = mixer->LoadSample(path, MixerPlayer::kSoundBufferSize, predecoded,
		kStreamBuffers, kStartupBuffers, kBuffersPerUpdate);
	if (!fData) { return false; }
	mixer->AddPlaybackFinishedObserver(OnMixerFinished, this);
	LinuxRunLoop::Main().AddSource(this);
	fIsObserving = true;
	return true;
}

void
LinuxMixerSound::Unload()
{
	// Set only at the end of a successful Load, so a repeated Unload, or one after a failed Load,
	// does nothing.
	if (!fIsObserving) { return; }
	MixerPlayer* player = MixerPlayer::SharedInstance();
	if (player)
	{
		Mixer& mixer = player->GetMixer();
		mixer.Lock();
		// Freeing halts it: that is not a natural end.
		fChannel = -1;
		mixer.RemovePlaybackFinishedObserver(OnMixerFinished, this);
		mixer.FreeData(fData);
		mixer.Unlock();
	}
	LinuxRunLoop::Main().RemoveSource(this);
	fIsObserving = false;
	fData = nullptr;
	fChannel = -1;
	fHasFinished = false;
	fIsPaused = false;
}

bool
LinuxMixerSound::Play(int loops)
{
	Mixer* mixer = fData ? SharedMixer() : nullptr;
	if (!mixer) { return false; }
	mixer->Lock();
	if (fChannel >= 0)
	{
		int channel = fChannel;
		// Cleared before the halt, so that a notice for the old channel fails the match in
		// OnMixerFinished.
		fChannel = -1;
		mixer->HaltChannel(channel);
	}
	fHasFinished = false;
	fIsPaused = false;
	// With no free channel, Play returns false, but the earlier playback is already halted.
	int channel = mixer->FindFreeChannel(-1);
	if (channel >= 0)
	{
		// A channel keeps the volume it was last given.
		mixer->SetVolumeChannel(channel, fVolume);
		fChannel = mixer->PlayChannelTimed(channel, fData, loops, -1);
	}
	mixer->Unlock();
	return fChannel >= 0;
}

void
LinuxMixerSound::Stop()
{
	Mixer* mixer = SharedMixer();
	if (!mixer) { return; }
	mixer->Lock();
	int channel = fChannel;
	fChannel = -1;
	if (channel >= 0) { mixer->HaltChannel(channel); }
	mixer->Unlock();
	// An end flagged but not yet pumped is dropped, so its callback is not made.
	fHasFinished = false;
	fIsPaused = false;
}

void
LinuxMixerSound::Pause()
{
	Mixer* mixer = SharedMixer();
	if (!mixer || fChannel < 0) { return; }
	mixer->PauseChannel(fChannel);
	fIsPaused = true;
}

void
LinuxMixerSound::Resume()
{
	Mixer* mixer = SharedMixer();
	if (!mixer || fChannel < 0) { return; }
	mixer->ResumeChannel(fChannel);
	fIsPaused = false;
}

void
LinuxMixerSound::SetVolume(float volume)
{
	fVolume = volume;
	Mixer* mixer = SharedMixer();
	if (mixer && fChannel >= 0) { mixer->SetVolumeChannel(fChannel, volume); }
}

void
LinuxMixerSound::Pump()
{
	// The flag is lowered before the callback runs, so a Play made from there can have its own end
	// reported.
	if (fHasFinished.exchange(false) && fCallback) { fCallback(fUser); }
}

void
LinuxMixerSound::OnMixerFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user)
{
	LinuxMixerSound* self = static_cast<LinuxMixerSound*>(user);
	// The observer is not tied to a channel, so the notice must match both the sample and the
	// channel in use.
	if (data != self->fData || channel != self->fChannel) { return; }
	self->fChannel = -1;
	// Halts (a stop, a new play) report nothing.
	if (naturally) { self->fHasFinished = true; }
}

} // namespace Kav
