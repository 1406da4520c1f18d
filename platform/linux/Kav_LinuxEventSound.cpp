/*
 * Plays one event sound and settles when its object dies. Release deletes a silent sound at once
 * but only marks a playing one, whose end then reaches PlatformEventSound through OnFinished.
 */
#include "Kav_LinuxEventSound.h"

namespace Kav
{

LinuxEventSound::LinuxEventSound(const LuaStateHandle& handle, Kav_Allocator* allocator)
:	Super(handle),
	fAllocator(allocator),
	fSound(OnFinished, this)
{
}

LinuxEventSound::~LinuxEventSound()
{
}

bool
LinuxEventSound::Load(const char* filePath)
{
	return fSound.Load(filePath, true);
}

void
LinuxEventSound::Play()
{
	fSound.Play(0);
}

void
LinuxEventSound::Release()
{
	if (fSound.IsPlaying())
	{
		SetReleaseOnComplete(true);
		return;
	}
	// The object must come from new, and the caller may not touch it afterwards.
	delete this;
}

void
LinuxEventSound::OnFinished(void* user)
{
	LinuxEventSound* self = static_cast<LinuxEventSound*>(user);
	PlatformEventSound::DidComplete(self, self->fAllocator);
}

} // namespace Kav
