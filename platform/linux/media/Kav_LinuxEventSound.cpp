/*
 * Plays an event sound and settles when its object may be deleted. Release deletes an idle sound
 * at once, but a playing one is flagged and kept in the Released set until it ends or
 * DeleteReleased runs.
 */
#include "Kav_LinuxEventSound.h"

#include <set>

namespace Kav
{

namespace
{

std::set<LinuxEventSound*>&
Released()
{
	static std::set<LinuxEventSound*> sReleased;
	return sReleased;
}

} // namespace

LinuxEventSound::LinuxEventSound(const LuaStateHandle& handle, Kav_Allocator* allocator) :
	Super(handle),
	fAllocator(allocator),
	fSound(OnFinished, this)
{
}

LinuxEventSound::~LinuxEventSound()
{
	Released().erase(this);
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
		Released().insert(this);
		return;
	}
	delete this;
}

void
LinuxEventSound::DeleteReleased()
{
	// Each destructor erases itself from the shared set, which would invalidate this loop's
	// iterator, so the set is emptied into a local one first.
	std::set<LinuxEventSound*> released;
	released.swap(Released());
	for (LinuxEventSound* sound : released) { delete sound; }
}

void
LinuxEventSound::OnFinished(void* user)
{
	LinuxEventSound* self = static_cast<LinuxEventSound*>(user);
	PlatformEventSound::DidComplete(self, self->fAllocator);
}

} // namespace Kav
